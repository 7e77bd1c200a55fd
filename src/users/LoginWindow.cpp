/*
 * Builds the login window, prepares the data folder through the hooks, fills the names and reacts
 * to each outcome of the LoginCheck. The user table stays open from filling the names until
 * handOver; m_loggedIn then lets the window close without ending the program.
 */
#include "users/LoginWindow.h"

#include "platform/store/api/RecordStore.h"
#include "platform/system/CompanyInfo.h"
#include "platform/system/ProgramServices.h"
#include "platform/system/SharedValues.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/DrawingBoard.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/ProgramIcon.h"
#include "platform/widgets/WindowSkin.h"
#include "users/AdminPassword.h"
#include "users/UserRecords.h"
#include "users/UserTable.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::DrawingBoard;
using platform::MakeControl;

namespace {

// A thin board painted in one fixed colour, used as a divider between the window's bands.
DrawingBoard *separatorStrip(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *strip = MakeControl<DrawingBoard>(parent, name, geometry);
    strip->setBackgroundColor(QColor(150, 146, 172));
    return strip;
}

} // namespace

LoginWindow::LoginWindow(LoginHooks hooks) : m_hooks(std::move(hooks))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("登录窗口"));
    setWindowIcon(platform::ProgramIcon());
    setFixedSize(409, 263);
    move(50, 50);
    createControls();
    connect(登录按钮, &QPushButton::clicked, this, &LoginWindow::on登录按钮Clicked);
    connect(密码框, &QLineEdit::returnPressed, this, &LoginWindow::on登录按钮Clicked);
    connect(按钮2, &QPushButton::clicked, this, &LoginWindow::on按钮2Clicked);
    prepare();
}

void LoginWindow::createControls()
{
    透明标签4 = MakeControl<QLabel>(this, "透明标签4", {0, 35, 408, 24});
    透明标签5 = MakeControl<QLabel>(this, "透明标签5", {0, 58, 408, 24});
    画板1 = separatorStrip(this, "画板1", {-3, 83, 408, 5});
    透明标签7 = MakeControl<QLabel>(this, "透明标签7", {53, 110, 64, 16});
    组合框1 = platform::MakeEditableBox(this, "组合框1", {126, 106, 128, 20});
    登录按钮 = MakeControl<QPushButton>(this, "登录按钮", {291, 106, 72, 24});
    透明标签8 = MakeControl<QLabel>(this, "透明标签8", {68, 139, 64, 24});
    密码框 = platform::MakePasswordBox(this, "密码框", {126, 142, 128, 24});
    按钮2 = MakeControl<QPushButton>(this, "按钮2", {292, 143, 72, 24});
    画板2 = separatorStrip(this, "画板2", {-1, 181, 408, 5});
    画板3 = MakeControl<DrawingBoard>(this, "画板3", {112, 184, 0, 32});
    透明标签2 = MakeControl<QLabel>(this, "透明标签2", {8, 227, 384, 24});

    for (QLabel *centred : {透明标签4, 透明标签5})
        centred->setAlignment(Qt::AlignCenter);
    透明标签7->setText(QStringLiteral("用户名："));
    透明标签8->setText(QStringLiteral("密码："));
    登录按钮->setText(QStringLiteral("确定"));
    按钮2->setText(QStringLiteral("退出"));
}

void LoginWindow::prepare()
{
    platform::ApplyWindowSkin(this, 画板3, platform::SilverSkin);
    const QString company = platform::CompanyInfo::Read(platform::CompanyKey::Name);
    透明标签4->setText(company.isEmpty() ? QStringLiteral("？？？？...") : company);
    // Without a hook the folder counts as ready with nothing to say, since a default
    // DataFolderState is ready with an empty message.
    const DataFolderState folder = m_hooks.prepareDataFolder ? m_hooks.prepareDataFolder() : DataFolderState{};
    if (!folder.ready) {
        // Said once, here: the tables that could not be made are not opened afterwards.
        platform::ShowMessage(folder.message + QStringLiteral("\n程序无法运行，请腾出磁盘空间或让程序文件夹可以写入，"
                                                              "然后重新启动。"),
                              QStringLiteral("提示"), platform::MbOk | platform::MbError);
        platform::EndProgram(1);
        // Returns before m_check is made and before the user table is opened.
        return;
    }
    if (!folder.message.isEmpty())
        platform::ShowMessage(folder.message, QStringLiteral("提示"), platform::MbOk | platform::MbError);
    // Made only once the folder is ready; the confirm handler calls it on every attempt.
    m_check = std::make_unique<LoginCheck>(platform::ProgramFolder());
    fillUserNames();
    密码框->setFocus();
    透明标签2->setText(GreetingText(platform::Now()));
    透明标签5->setText(platform::ProgramTitle);
}

void LoginWindow::fillUserNames()
{
    // Stays open until handOver closes it; UserNames reads it here.
    platform::RecordStore::instance().OpenTable(users::TablePath()); // open until the hand-over
    组合框1->addItems(users::UserNames());
    // The administrator is always offered last, after the table's users; index 0 picks the first
    // listed user, or the administrator when the table has none.
    组合框1->addItem(users::kAdminName);
    组合框1->setCurrentIndex(0);
}

void LoginWindow::on登录按钮Clicked()
{
    using namespace platform;
    const QString name = 组合框1->currentText();
    switch (m_check->check(name, 密码框->text())) {
    case LoginOutcome::Accepted:
        handOver(name);
        break;
    case LoginOutcome::WrongAdminPassword:
        ShowMessage(QStringLiteral("登录密码错误？"), QStringLiteral("提示"), MbOk | MbError);
        break;
    case LoginOutcome::WrongPassword:
        ShowMessage(QStringLiteral("密码错误！请重新输入密码。"), QStringLiteral("警告"), MbOk | MbError);
        密码框->setFocus();
        // The focus and an empty box ready the next attempt; the chosen name is kept.
        密码框->clear();
        break;
    case LoginOutcome::ThirdWrongPassword:
        ShowMessage(QStringLiteral("密码错误三次了，退出程序后请重新登陆。"), QStringLiteral("提示"),
                    MbOk | MbQuestion);
        // The run's count in m_check has reached three; the program ends with status 0 after the
        // message.
        EndProgram(0);
        break;
    case LoginOutcome::AdminSettingUnreadable:
        // Names the settings file to be repaired; the window stays open for another try.
        ShowMessage(users::UnreadableSettingMessage(platform::ProgramFolder()), QStringLiteral("提示"), MbOk | MbError);
        break;
    case LoginOutcome::UnknownName:
        break;
    }
}

void LoginWindow::on按钮2Clicked()
{
    platform::EndProgram(0);
}

void LoginWindow::handOver(const QString &name)
{
    // The operator's name is set before the main window opens, so that window can read it from the
    // start.
    platform::OperatorName = name;
    if (m_hooks.openMainWindow)
        m_hooks.openMainWindow();
    // Closed only after openMainWindow has returned.
    platform::RecordStore::instance().CloseTable(users::TablePath());
    // Set before close() so closeEvent does not end the program.
    m_loggedIn = true;
    close();
}

void LoginWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Any close other than the one in handOver, the title bar's button included, ends the program.
    if (!m_loggedIn)
        platform::EndProgram(0);
}
