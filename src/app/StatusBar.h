#pragma once
// The main window's status bar: seven parts of fixed widths, indexed from 0.
#include <QWidget>

class QLabel;

class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);
    void setPartText(int part, const QString &text);
    QString partText(int part) const;
    static constexpr int kPartCount = 7;

private:
    QList<QLabel *> m_parts;
};
