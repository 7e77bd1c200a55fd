/*
 * Reads the connection setting from the edit box, trims it, and passes it to one of four actions:
 * a server check, saving the setting, the owner's set-up of the tables, or the migration function
 * given at construction. Test and set-up both run one check and pick a message from its state. The
 * move is refused while the program already uses a server, asks for confirmation, has the owner
 * make the tables when the check asks for that, and only then runs. During the move the progress
 * callback pumps events so the cancel button can set m_cancelled, while setMigrating disables the
 * other controls and closeEvent refuses to close the window.
 */
#include "maintenance/OfficeDatabaseWindow.h"

#include "dataset/OfficeMode.h"
#include "dataset/OfficeOwnerDialog.h"
#include "platform/store/api/RecordStore.h"
#include "platform/store/server/ServerCheck.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/ProgramIcon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace platform;
using dataset::OfficeConnection;
using dataset::SaveOfficeConnection;
using dataset::SetUpOfficeDatabaseAsOwner;

namespace maintenance {
namespace {

const QString kTitle = QStringLiteral("办公室数据库");

// Every message of this window goes through here under the window's title; the icon defaults to
// information.
void Tell(const QString &text, int icon = MbInformation)
{
    ShowMessage(text, kTitle, MbOk | icon);
}

// Describes the connection the record store is using now, not what the edit box holds; an empty
// conninfo there means the local data file.
QString ModeText()
{
    const QString inUse = RecordStore::instance().ServerConninfo();
    if (inUse.isEmpty())
        return QStringLiteral("正在使用：本机的数据文件（单机模式）");
    return QStringLiteral("正在使用：办公室数据库（%1）").arg(ServerDisplayName(inUse));
}

// The check can take a while on the network, so the wait cursor covers it; setting and restoring
// stay paired so the cursor stack ends where it began.
ServerDatabaseCheck Check(const QString &conninfo)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ServerDatabaseCheck check = CheckServerDatabase(conninfo);
    QApplication::restoreOverrideCursor();
    return check;
}

// How the link is protected, and a word when the role can do more than a workstation needs.
QString LinkAndRole(const ServerDatabaseCheck &check)
{
    QString text = QStringLiteral("\n连接：%1。").arg(LinkSecurityText(check.link));
    // The link line is always present; the role warning is added only when the check reports the
    // user as owner.
    if (check.userIsOwner)
        text += QStringLiteral("\n注意：这个用户（%1）能改动办公室数据库的数据表结构，比工作站需要的权限多；"
                               "工作站最好使用只能读写数据的用户（见 README）。")
                    .arg(check.user);
    return text;
}

// What a test of the connection tells the operator.
void TellCheck(const QString &conninfo)
{
    // An empty setting means single-workstation mode, so no server is contacted.
    if (conninfo.isEmpty())
        return Tell(QStringLiteral("连接设置是空的：程序使用本机的数据文件（单机模式）。"));
    const ServerDatabaseCheck check = Check(conninfo);
    // Ready and Empty both report success, and NeedsOwner warns and points to the set-up button.
    // Unusable breaks out of the switch to the error message below.
    switch (check.state) {
    case ServerDatabaseCheck::State::Ready:
        return Tell(QStringLiteral("连接成功：办公室数据库可以使用。") + LinkAndRole(check));
    case ServerDatabaseCheck::State::Empty:
        return Tell(QStringLiteral("连接成功：办公室数据库是空的，第一次启动时会在其中建立数据表；"
                                   "也可以把本机的数据迁移过去。") +
                    LinkAndRole(check));
    case ServerDatabaseCheck::State::NeedsOwner:
        return Tell(QStringLiteral("连接成功，但还不能使用：%1。\n请按“建立数据表”，由数据库的所有者来做。")
                            .arg(check.problem) +
                        LinkAndRole(check),
                    MbWarning);
    case ServerDatabaseCheck::State::Unusable:
        break;
    }
    Tell(QStringLiteral("办公室数据库不能使用：\n%1").arg(check.problem), MbError);
}

} // namespace

// The edit box starts with the saved setting, which may differ from the one in use. The migrate
// button is enabled only when a migration function was given, and cancel is enabled only while a
// move runs.
OfficeDatabaseWindow::OfficeDatabaseWindow(OfficeMigration migration) : m_migration(std::move(migration))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    setWindowIcon(ProgramIcon());
    setFixedSize(460, 280);
    标签1 = MakeControl<QLabel>(this, "标签1", {15, 12, 430, 22}, ModeText());
    标签2 = MakeControl<QLabel>(this, "标签2", {15, 42, 430, 22},
                                QStringLiteral("连接设置（如 service=office；留空为本机的数据文件）："));
    编辑框1 = MakeControl<QLineEdit>(this, "编辑框1", {15, 66, 430, 25});
    标签3 = MakeControl<QLabel>(this, "标签3", {15, 94, 430, 40},
                                QStringLiteral("密码请写在 ~/.pgpass 或 pg_service.conf 中，不要写在这里。\n"
                                               "保存的设置在下次启动程序时生效。"));
    按钮1 = MakeControl<QPushButton>(this, "按钮1", {15, 140, 100, 26}, QStringLiteral("测试连接"));
    按钮2 = MakeControl<QPushButton>(this, "按钮2", {125, 140, 100, 26}, QStringLiteral("保存"));
    按钮6 = MakeControl<QPushButton>(this, "按钮6", {235, 140, 110, 26}, QStringLiteral("建立数据表"));
    按钮3 = MakeControl<QPushButton>(this, "按钮3", {15, 190, 160, 26}, QStringLiteral("迁移到办公室数据库"));
    进度条1 = MakeControl<QProgressBar>(this, "进度条1", {185, 192, 170, 22});
    按钮4 = MakeControl<QPushButton>(this, "按钮4", {365, 190, 80, 26}, QStringLiteral("取消"));
    按钮5 = MakeControl<QPushButton>(this, "按钮5", {345, 240, 100, 26}, QStringLiteral("退出"));
    进度条1->setRange(0, 100);
    进度条1->setValue(0);
    编辑框1->setText(OfficeConnection());
    按钮3->setEnabled(bool(m_migration));
    if (!m_migration)
        按钮3->setToolTip(QStringLiteral("这一版程序还不能迁移数据"));
    按钮4->setEnabled(false);
    connect(按钮1, &QPushButton::clicked, this, &OfficeDatabaseWindow::on按钮1Clicked);
    connect(按钮2, &QPushButton::clicked, this, &OfficeDatabaseWindow::on按钮2Clicked);
    connect(按钮3, &QPushButton::clicked, this, &OfficeDatabaseWindow::on按钮3Clicked);
    connect(按钮6, &QPushButton::clicked, this, &OfficeDatabaseWindow::on按钮6Clicked);
    // Cancel only raises the flag. The move sees it at its next progress call, where the callback
    // then returns false.
    connect(按钮4, &QPushButton::clicked, this, [this] { m_cancelled = true; });
    connect(按钮5, &QPushButton::clicked, this, &QWidget::close);
}

void OfficeDatabaseWindow::closeEvent(QCloseEvent *event)
{
    if (m_migrating) // the migration's progress calls come back into this window
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void OfficeDatabaseWindow::on按钮1Clicked()
{
    TellCheck(编辑框1->text().trimmed());
}

void OfficeDatabaseWindow::on按钮2Clicked()
{
    const QString conninfo = 编辑框1->text().trimmed();
    // A setting that holds a password is refused before anything is saved.
    if (HoldsPassword(conninfo)) {
        Tell(QStringLiteral("连接设置中不能写密码，请把密码写在 ~/.pgpass 或 pg_service.conf 中。"), MbWarning);
        return;
    }
    if (!SaveOfficeConnection(conninfo)) {
        Tell(QStringLiteral("连接设置没有保存：无法写入程序文件夹中的 tallyfern.ini。"), MbError);
        return;
    }
    // The saved setting takes effect only at the next start, so the message names the mode that
    // start will use.
    if (conninfo.isEmpty())
        Tell(QStringLiteral("已保存：下次启动时使用本机的数据文件（单机模式）。"));
    else
        Tell(QStringLiteral("已保存：下次启动时使用办公室数据库（%1）。").arg(ServerDisplayName(conninfo)));
}

void OfficeDatabaseWindow::on按钮3Clicked()
{
    const QString conninfo = 编辑框1->text().trimmed();
    // The move is refused while the program runs on a server; it must be done in
    // single-workstation mode.
    if (!RecordStore::instance().ServerConninfo().isEmpty()) {
        Tell(QStringLiteral("程序正在使用办公室数据库：迁移要在使用本机数据文件（单机模式）时进行。"), MbWarning);
        return;
    }
    if (conninfo.isEmpty() || HoldsPassword(conninfo)) {
        Tell(QStringLiteral("请先填写办公室数据库的连接设置（不含密码）。"), MbWarning);
        return;
    }
    if (!confirmMigration(conninfo))
        return;
    // The move fills the tables as the workstations' role; only the owner may make them first.
    if (const ServerDatabaseCheck check = Check(conninfo);
        check.state == ServerDatabaseCheck::State::NeedsOwner &&
        !SetUpOfficeDatabaseAsOwner(conninfo, check.problem, check.owner, this))
        return;
    const QString problem = migrate(conninfo);
    // A cancel is reported only when the migration also returned a problem. If cancel is pressed
    // after the last progress call, the problem is empty and the move counts as done. The setting
    // is saved only after a move that succeeded.
    if (m_cancelled && !problem.isEmpty())
        Tell(QStringLiteral("迁移已取消，办公室数据库没有改变。"));
    else if (!problem.isEmpty())
        Tell(QStringLiteral("迁移没有完成，办公室数据库没有改变：\n%1").arg(problem), MbError);
    else if (!SaveOfficeConnection(conninfo))
        Tell(QStringLiteral("数据已迁移到办公室数据库，但连接设置没有保存：无法写入程序文件夹中的 tallyfern.ini。"),
             MbError);
    else
        Tell(QStringLiteral("数据已迁移到办公室数据库，连接设置已保存，下次启动时生效。"));
}

// The owner's part of setting up the database, asked for only when this role cannot go on without it.
void OfficeDatabaseWindow::on按钮6Clicked()
{
    const QString conninfo = 编辑框1->text().trimmed();
    if (conninfo.isEmpty() || HoldsPassword(conninfo)) {
        Tell(QStringLiteral("请先填写办公室数据库的连接设置（不含密码）。"), MbWarning);
        return;
    }
    // Here Ready and Empty mean the owner is not needed, so only NeedsOwner reaches the set-up
    // below.
    const ServerDatabaseCheck check = Check(conninfo);
    switch (check.state) {
    case ServerDatabaseCheck::State::Ready:
        return Tell(QStringLiteral("办公室数据库的数据表已经建好，这个用户（%1）可以使用，不需要数据库的所有者。")
                        .arg(check.user));
    case ServerDatabaseCheck::State::Empty:
        return Tell(QStringLiteral("这个用户（%1）自己能建立数据表，第一次启动时会建立，不需要数据库的所有者。")
                        .arg(check.user));
    case ServerDatabaseCheck::State::Unusable:
        return Tell(QStringLiteral("办公室数据库不能使用：\n%1").arg(check.problem), MbError);
    case ServerDatabaseCheck::State::NeedsOwner:
        break;
    }
    // A false return from the set-up leaves this window silent.
    if (SetUpOfficeDatabaseAsOwner(conninfo, check.problem, check.owner, this))
        Tell(QStringLiteral("办公室数据库的数据表已经建好，这个用户（%1）可以使用了。").arg(check.user));
}

bool OfficeDatabaseWindow::confirmMigration(const QString &conninfo)
{
    // True only when the operator answers OK; Cancel or closing the box counts as no.
    return ShowMessage(QStringLiteral("把本机的全部数据迁移到办公室数据库（%1）吗？办公室数据库必须是空的。")
                           .arg(ServerDisplayName(conninfo)),
                       kTitle, MbOkCancel | MbQuestion) == AnswerOk;
}

QString OfficeDatabaseWindow::migrate(const QString &conninfo)
{
    // The flag is cleared for each move, so a cancel left over from an earlier move cannot stop
    // this one.
    m_cancelled = false;
    进度条1->setValue(0);
    setMigrating(true);
    // Example: the migration reports 40, the bar shows 40, and pending clicks are handled; if
    // cancel was pressed meanwhile, the callback returns false and the migration stops.
    const QString problem = m_migration(conninfo, [this](int percent) {
        进度条1->setValue(percent);
        QApplication::processEvents(); // lets "取消" be pressed
        return !m_cancelled;
    });
    // Controls come back whether the move succeeded, failed or was cancelled.
    setMigrating(false);
    return problem;
}

void OfficeDatabaseWindow::setMigrating(bool migrating)
{
    m_migrating = migrating;
    // Exit is disabled with the rest; closeEvent covers the title-bar close.
    for (QWidget *control : std::initializer_list<QWidget *>{编辑框1, 按钮1, 按钮2, 按钮3, 按钮5, 按钮6})
        control->setEnabled(!migrating);
    按钮4->setEnabled(migrating);
}

// The window has no parent and deletes itself when closed, so the returned pointer must not be
// used after that.
OfficeDatabaseWindow *OpenOfficeDatabaseWindow(OfficeMigration migration)
{
    auto *window = new OfficeDatabaseWindow(std::move(migration));
    window->show();
    return window;
}

} // namespace maintenance
