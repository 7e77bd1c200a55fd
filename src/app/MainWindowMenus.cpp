// The main window's menu bar, pop-up menus, toolbar and tray icon.
#include "app/MainWindow.h"

#include "app/AboutWindow.h"
#include "app/Accessories.h"
#include "app/CompanyInfoWindow.h"
#include "app/HelpWindow.h"
#include "app/Mp3PlayerWindow.h"
#include "app/MusicSettingsWindow.h"
#include "app/QueryPage.h"
#include "app/TabControl.h"
#include "app/ToolbarPictures.h"
#include "calendar/CalendarWindow.h"
#include "maintenance/BackupWindow.h"
#include "maintenance/DataInitialisation.h"
#include "maintenance/OfficeDataSet.h"
#include "maintenance/OfficeDatabaseWindow.h"
#include "maintenance/RestoreWindow.h"
#include "platform/system/ProgramServices.h"
#include "platform/system/SharedValues.h"
#include "platform/widgets/ControlDefaults.h"
#include "platform/widgets/ProgramIcon.h"
#include "printing/MainReport.h"
#include "printing/PrintFieldPanel.h"
#include "records/editor/PhotoFrameWindow.h"
#include "records/editor/RecordPanel.h"
#include "records/exchange/CardExport.h"
#include "records/exchange/ImportWindow.h"
#include "records/query/ResultGrid.h"
#include "records/views/RegionTree.h"
#include "regions/RegionBox.h"
#include "regions/RegionEntryWindow.h"
#include "users/OperatorSwitchWindow.h"
#include "users/UserManagerWindow.h"

#include <QApplication>
#include <QEventLoopLocker>
#include <QMenuBar>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>

namespace {

// Adds an action whose object name equals its caption; an ampersand in a caption marks the menu
// shortcut letter. The handler is connected only when one is given, with context as the receiver,
// so the connection ends when context is destroyed.
QAction *item(QMenu *menu, const char *caption, QObject *context = nullptr, std::function<void()> action = {})
{
    QAction *a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromUtf8(caption));
    if (action)
        QObject::connect(a, &QAction::triggered, context, std::move(action));
    return a;
}

QString TrayHint()
{
    // The operator name is read on each call, so the hint follows a switch of operator.
    return platform::PlainToolTip(QStringLiteral("TallyfernV1.02Beat版  当前操作员：") + platform::OperatorName);
}

// The restore window destroys this main window while it is open, so it runs once the menu's handler has
// returned, never inside the window's own call stack.
void openRestoreWindow()
{
    // qApp is the timer's context, so the call still runs when this main window is gone. Three
    // callbacks are handed over: delete the current main window, open a new one and write the
    // status text, and end the program.
    QTimer::singleShot(0, qApp, [] {
        RunRestoreWindow({[] { delete MainWindow::current(); },
                          [] { OpenMainWindow()->setOperationText(QStringLiteral("启动了数据恢复项")); },
                          [] { platform::EndProgram(0); }});
    });
}

// The switch window stands on its own and may outlive the main window that opened it (a restore makes the main
// window anew), so the new operator goes to the main window there is when the switch succeeds.
void SwitchOperator(const QString &name)
{
    // The shared name is changed even when no main window exists, so a window opened later shows
    // it.
    platform::OperatorName = name;
    if (MainWindow *window = MainWindow::current())
        window->showOperator();
}

} // namespace

void MainWindow::showOperator()
{
    setOperatorName(platform::OperatorName);
    // The tray icon exists only after the first hide, so it may be missing here.
    if (m_tray)
        m_tray->setToolTip(TrayHint());
}

void MainWindow::createMenus()
{
    m_systemMenu = menuBar()->addMenu(QStringLiteral("系统维护"));
    m_systemMenu->setObjectName("系统维护菜单");
    item(m_systemMenu, "&Y.用户管理", this, [this] {
        setOperationText(QStringLiteral("启动了用户管理项"));
        OpenUserManagerWindow();
    });
    item(m_systemMenu, "&H.隐藏", this, [this] { hideToTray(); });
    item(m_systemMenu, "&D.登录", this, [] {
        // The free function SwitchOperator, with qApp as context, keeps the connection working
        // after this main window is deleted.
        QObject::connect(OpenOperatorSwitchWindow(), &OperatorSwitchWindow::operatorSwitched, qApp, SwitchOperator);
    });
    m_systemMenu->addSeparator();
    item(m_systemMenu, "&B.数据备份", this, [this] {
        OpenBackupWindow();
        setOperationText(QStringLiteral("启动了数据备份项"));
    });
    item(m_systemMenu, "&F.数据恢复", this, [] { openRestoreWindow(); });
    item(m_systemMenu, "数据初始化", this, [this] {
        InitialiseData(树型框1);
        // The data views are reloaded after the initialisation, because it changes the tables they
        // show.
        reloadDataViews();
    });
    item(m_systemMenu, "导入客户…", this, [this] {
        ImportCustomers(this, [this](const records::ImportOutcome &outcome) {
            for (const QString &region : outcome.createdRegions) {
                // Each region created by the import is added to the box, keeping the typed text,
                // and becomes a tree root.
                m_panel->regionBox()->appendKeepingText(region);
                树型框1->addRoot(region);
            }
            resultGrid()->refresh();
            setOperationText(QStringLiteral("导入了客户"));
        });
    });
    item(m_systemMenu, "办公室数据库…", this, [this] {
        setOperationText(QStringLiteral("启动了办公室数据库项"));
        maintenance::OpenOfficeDatabaseWindow([](const QString &conninfo, const std::function<bool(int)> &progress) {
            // goOn keeps the last answer of progress, and the cancel check returns its opposite,
            // so the migration stops once progress returns false. Both lambdas refer to goOn by
            // reference, so they are valid only during this call.
            bool goOn = true;
            return maintenance::MigrateToOfficeDatabase(
                platform::DataFolder(), conninfo, [&](int percent) { goOn = progress(percent); },
                [&] { return !goOn; });
        });
    });
    m_systemMenu->addSeparator();
    item(m_systemMenu, "退出系统", this, [] { platform::EndProgram(0); });

    QMenu *programs = menuBar()->addMenu(QStringLiteral("&F.程序"));
    for (const AccessoryProgram &program : AccessoryPrograms())
        item(programs, program.menuCaption.toUtf8().constData(), this, [this, &program] {
            if (LaunchOrSayWhatToInstall(program.candidates, program.kind))
                setOperationText(program.operationText);
        });
    item(programs, "&M.MP3播放器", this, [] { OpenMp3PlayerWindow(); });
    item(programs, "&W.万年历", this, [] { OpenCalendarWindow(); });

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&E.编辑"));
    item(edit, "&Q.添加区域", this, [this] {
        setOperationText(QStringLiteral("启动了添加区域项"));
        openRegionEntryWindow();
    });
    item(edit, "&K.添加客户", this, [this] { addCustomer(); });
    item(edit, "导出当前客户为名片…", this, [this] { records::ExportCustomerCard(m_panel->ReadPanel()); });

    QMenu *info = menuBar()->addMenu(QStringLiteral("&J.基本信息"));
    item(info, "公司基本信息", this, [this] { openCompanyInfo(); });

    QMenu *help = menuBar()->addMenu(QStringLiteral("&H.使用帮助"));
    item(help, "&H.帮助", this, [this] {
        OpenHelpWindow();
        setOperationText(QStringLiteral("启动了帮助"));
    });
    // F1 opens the help from every window of the program.
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this, [] { OpenHelpWindow(); });
    // An application-wide shortcut fires from every window of the program, not only from the main
    // window.
    f1->setContext(Qt::ApplicationShortcut);
    item(help, "&A.关于", this, [this] {
        OpenAboutWindow();
        setOperationText(QStringLiteral("启动了关于"));
    });
}

void MainWindow::createPopupMenus()
{
    // The report is owned by the main window and serves every print item below.
    m_mainReport = std::make_unique<printing::MainReport>();
    m_printMenu = new QMenu(QStringLiteral("&P.打印"), this);
    m_printMenu->setObjectName("打印菜单");
    QMenu *plain = m_printMenu->addMenu(QStringLiteral("普通打印"));
    item(plain, "普打印预览", this, [this] { m_mainReport->previewCustomerList(printing::MainWindowSnapshot()); });
    item(plain, "普打印", this, [this] { m_mainReport->printList(printing::MainWindowSnapshot()); });
    QMenu *labels = m_printMenu->addMenu(QStringLiteral("便签打印"));
    item(labels, "便签打印预览", this, [this] { m_mainReport->previewLabels(); });
    item(labels, "签打印", this, [this] { m_mainReport->printLabels(printing::MainWindowSnapshot()); });

    m_photoMenu = new QMenu(QStringLiteral("弹出菜单"), this);
    m_photoMenu->setObjectName("相片菜单");
    item(m_photoMenu, "相片属性", this, [this] {
        // Modal on the stack, so deleting itself on close is turned off.
        PhotoFrameWindow dialog(m_panel->photoBox());
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.exec();
    });

    m_musicMenu = new QMenu(QStringLiteral("音乐"), this);
    m_musicMenu->setObjectName("音乐菜单");
    item(m_musicMenu, "MP3播放", this, [] { OpenMp3PlayerWindow(); });
    item(m_musicMenu, "背景音乐设置", this, [] { OpenMusicSettingsWindow(); });
}

void MainWindow::createToolbar()
{
    // The toolbar is a child of the central widget, placed by hand at the top, not a toolbar area
    // of the main window.
    工具条1 = new QToolBar(m_central);
    工具条1->setObjectName("工具条1");
    工具条1->setGeometry(0, 0, 794, 44);
    工具条1->setIconSize(QSize(32, 32));
    工具条1->setMovable(false);
    // Index i ties each hint to ToolbarPicture(i) and to case i of toolbarClicked, so the loop
    // count 9 must match the nine hints.
    const char *hints[] = {"添加记录",   "新增用户",   "添加区域", "信息设置", "打印",
                           "上一条记录", "下一条记录", "听音乐",   "帮助"};
    for (int i = 0; i < 9; ++i) {
        QAction *button = 工具条1->addAction(ToolbarPicture(i), QString::fromUtf8(hints[i]));
        button->setToolTip(QString::fromUtf8(hints[i]));
        // The index is stored in the action and read back when the action is triggered.
        button->setData(i);
    }
    connect(工具条1, &QToolBar::actionTriggered, this,
            [this](QAction *button) { toolbarClicked(button->data().toInt()); });
}

void MainWindow::toolbarClicked(int index)
{
    switch (index) {
    case 0:
        openAddRecordWindow();
        选择夹1->setCurrentIndex(0);
        break;
    case 1:
        OpenUserManagerWindow();
        break;
    case 2:
        openRegionEntryWindow();
        break;
    case 3:
        (new CompanyInfoWindow)->show();
        break;
    case 4:
        // The print button depends on the page: 0 prints the record sheet, 1 offers the print
        // menu, and any other page prints the grid.
        if (选择夹1->currentIndex() == 0)
            printRecordSheet();
        else if (选择夹1->currentIndex() == 1)
            popUp(m_printMenu);
        else
            m_queryPage->printSettings()->printGrid();
        break;
    case 5:
        // Previous and next work on the record panel, so its page is shown first.
        选择夹1->setCurrentIndex(0);
        m_panel->previous();
        break;
    case 6:
        选择夹1->setCurrentIndex(0);
        m_panel->next();
        break;
    case 7:
        popUp(m_musicMenu);
        break;
    case 8:
        OpenHelpWindow();
        break;
    default:
        break;
    }
}

void MainWindow::hideToTray()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // Without a notification area a hidden window could never be brought back.
        showMinimized();
        return;
    }
    hide();
    // Made only when missing, so repeated hides hold one locker; trayEvent releases it when the
    // window is shown again.
    if (!m_hiddenInTray)
        m_hiddenInTray = std::make_shared<QEventLoopLocker>();
    // The icon is made on the first hide and reused afterwards; the window owns it.
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(platform::ProgramIcon(), this);
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // A double click maps to 2 and the context request to 3. Every other reason maps to 1,
            // which trayEvent ignores.
            trayEvent(reason == QSystemTrayIcon::DoubleClick ? 2 : reason == QSystemTrayIcon::Context ? 3 : 1);
        });
    }
    m_tray->setToolTip(TrayHint());
    m_tray->show();
}

void MainWindow::trayEvent(int kind)
{
    if (kind == 2) {
        // Where hiding had to minimise (no notification area), showing alone would leave the window minimised.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        activateWindow();
        // Releasing the locker lets closing the windows end the program again.
        m_hiddenInTray.reset();
    } else if (kind == 3) {
        popUp(m_systemMenu);
    }
}

RegionEntryWindow *MainWindow::openRegionEntryWindow()
{
    RegionEntryWindow *window = OpenRegionEntryWindow();
    connect(window, &RegionEntryWindow::regionAdded, this,
            [this](int level, const QString &name, const QString &parentName) {
                // Every added region goes to the box. Level 1 becomes a tree root, and deeper
                // levels go under parentName at level - 1; for example, level 3 is added at level
                // 2.
                m_panel->regionBox()->appendKeepingText(name);
                if (level == 1)
                    树型框1->addRoot(name);
                else
                    树型框1->addRegionItems(parentName, level - 1, name);
            });
    connect(window, &RegionEntryWindow::regionRemoved, this,
            [this](const QString &name) { m_panel->regionBox()->removeKeepingText(name); });
    return window;
}
