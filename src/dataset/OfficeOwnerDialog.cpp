/*
 * Lets the operator enter the owner's name and password for the office database and retries the
 * setup until it succeeds or is cancelled. The constructor lays out the controls at fixed
 * positions and fills the owner box with the name offered. owner() and takePassword() read the two
 * boxes. SetUpOfficeDatabaseAsOwner loops over the same dialog, so a retry keeps the typed owner
 * but finds the password box empty.
 */
#include "dataset/OfficeOwnerDialog.h"

#include "dataset/OfficeMode.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/ProgramIcon.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;

namespace dataset {

OfficeOwnerDialog::OfficeOwnerDialog(const QString &task, const QString &owner, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("办公室数据库的所有者"));
    setWindowIcon(ProgramIcon());
    setFixedSize(420, 215);
    标签1 =
        MakeControl<QLabel>(this, "标签1", {15, 10, 390, 80},
                            task + QStringLiteral("。\n请输入数据库所有者的用户名和密码；密码只用这一次，不会保存。"));
    标签1->setWordWrap(true);
    标签2 = MakeControl<QLabel>(this, "标签2", {15, 100, 80, 22}, QStringLiteral("所有者："));
    编辑框1 = MakeControl<QLineEdit>(this, "编辑框1", {100, 98, 305, 25});
    标签3 = MakeControl<QLabel>(this, "标签3", {15, 134, 80, 22}, QStringLiteral("密码："));
    编辑框2 = MakePasswordBox(this, "编辑框2", {100, 132, 305, 25});
    按钮1 = MakeControl<QPushButton>(this, "按钮1", {215, 175, 90, 26}, QStringLiteral("确定"));
    按钮2 = MakeControl<QPushButton>(this, "按钮2", {315, 175, 90, 26}, QStringLiteral("取消"));
    编辑框1->setText(owner);
    connect(按钮1, &QPushButton::clicked, this, &QDialog::accept);
    connect(按钮2, &QPushButton::clicked, this, &QDialog::reject);
}

QString OfficeOwnerDialog::owner() const
{
    // Spaces around the typed name are dropped, so " admin " gives "admin".
    return 编辑框1->text().trimmed();
}

QString OfficeOwnerDialog::takePassword()
{
    const QString password = 编辑框2->text();
    // Emptying the box as soon as the password is read means the window does not hold it after the
    // attempt, and the next exec() asks for it again.
    编辑框2->clear();
    return password;
}

bool SetUpOfficeDatabaseAsOwner(const QString &conninfo, const QString &task, const QString &owner, QWidget *parent)
{
    OfficeOwnerDialog dialog(task, owner, parent);
    // The same dialog object is shown again after each failure, so the owner text survives between
    // attempts.
    while (dialog.exec() == QDialog::Accepted) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QString failure = SetUpOfficeDatabase(conninfo, dialog.owner(), dialog.takePassword());
        // The wait cursor is restored before any message box appears, whether the setup failed or
        // not.
        QApplication::restoreOverrideCursor();
        // An empty failure text means the setup worked.
        if (failure.isEmpty())
            return true;
        ShowMessage(QStringLiteral("办公室数据库没有建好：\n%1").arg(failure), QStringLiteral("办公室数据库"),
                    MbOk | MbError);
    }
    return false;
}

} // namespace dataset
