#pragma once
// Answers the dialog "办公室数据库的所有者" (dataset::OfficeOwnerDialog) whenever it shows, as the owner would: the
// next password typed and "确定", or "取消" once no password is left. Records what the dialog said and offered each
// time.
#include "dataset/OfficeOwnerDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

class OwnerDialogAnswers : public QObject {
public:
    explicit OwnerDialogAnswers(QStringList passwords) : m_passwords(std::move(passwords))
    {
        connect(&m_timer, &QTimer::timeout, this, &OwnerDialogAnswers::answer);
        m_timer.start(20);
    }
    QStringList tasks;  // the dialog's text each time it showed
    QStringList owners; // the owner's name it offered

private:
    void answer()
    {
        auto *dialog = qobject_cast<dataset::OfficeOwnerDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        tasks << dialog->findChild<QLabel *>("标签1")->text();
        owners << dialog->findChild<QLineEdit *>("编辑框1")->text();
        if (m_passwords.isEmpty())
            return dialog->findChild<QPushButton *>("按钮2")->click();
        dialog->findChild<QLineEdit *>("编辑框2")->setText(m_passwords.takeFirst());
        dialog->findChild<QPushButton *>("按钮1")->click();
    }
    QStringList m_passwords;
    QTimer m_timer;
};
