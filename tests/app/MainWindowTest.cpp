// The main window against a small data folder: what creation fills in and asks, the company snapshot, hiding
// and the tray events, the end of the program and the tables closed with the window. The pages and the toolbar
// are in MainWindowPagesTest.
#include "MainWindowFixture.h"
#include "app/CompanyInfoWindow.h"
#include "app/StatusBar.h"
#include "app/TabControl.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/IniFile.h"
#include "platform/system/ProgramServices.h"
#include "platform/system/SharedValues.h"
#include "records/editor/RecordPanel.h"
#include "records/model/CustomerTable.h"
#include "records/views/RegionTree.h"
#include "regions/RegionTable.h"
#include "users/UserTable.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>

using platform::IniFile;
using platform::RecordStore;

namespace {

// The exact text the completeness question must carry, compared as a whole.
const QString kQuestion = QStringLiteral("基本信息不完整，请录入完整的信息，否则可能影响打印。你是否录入？");

// The four shared company values, in the same order as kCompany and the stored lists: name,
// address, first phone and contact.
QStringList Snapshot()
{
    return {platform::CompanyName, platform::CompanyAddress, platform::CompanyPhone1, platform::ContactPerson};
}

// Calls `handle` with the modal window once one is running (from inside its event loop); gives up after 10 s.
// The caller deletes the returned poll once the window that should have run the dialog has returned.
QPointer<QTimer> WhenModalShown(std::function<void(QWidget *)> handle)
{
    // The poll has no parent and fires every 10 ms from whichever event loop runs, including the
    // one a modal dialog's exec starts. It stops and schedules its own deletion once a modal
    // widget is active or 10 s have passed. handle runs only when a modal was found, so a timeout
    // shows up as unset results in the caller.
    auto *poll = new QTimer;
    const QDeadlineTimer deadline(10000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, handle, deadline] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal && !deadline.hasExpired())
            return;
        poll->stop();
        // After deleteLater, the returned QPointer becomes null, so the caller's delete of the
        // pointer is harmless once the poll has fired.
        poll->deleteLater();
        if (modal)
            handle(modal);
    });
    poll->start(10);
    return poll;
}

} // namespace

class MainWindowTest : public MainWindowFixture {
    Q_OBJECT
private slots:
    void creationFillsTheWindow();
    void incompleteCompanyAsks_data();
    void incompleteCompanyAsks();
    void snapshotKeptWhenTheQuestionsDialogSaves();
    void hideAndComeBack();
    void trayEvents_data();
    void trayEvents();
    void exitEndsTheProgram();
    void destroyingClosesTheTables();

private:
    RegionTree *tree() const { return Child<RegionTree>(m_window, "树型框1"); }
    // Returns null until hideToTray has first run.
    QSystemTrayIcon *tray() const { return m_window->findChild<QSystemTrayIcon *>(); } // made on the first hiding
};

void MainWindowTest::creationFillsTheWindow()
{
    // "gsdh2" and "lxrdh" are no part of the completeness test: the four keys alone ask nothing.
    WriteCompany(kCompany);
    auto &store = RecordStore::instance();
    QVERIFY(!store.IsOpen(regions::TablePath()));
    open();

    // The region table is checked closed before open() and open after it, so creating the window
    // is what opens the three tables.
    QVERIFY(store.IsOpen(regions::TablePath()));
    QVERIFY(store.IsOpen(records::TablePath()));
    QVERIFY(store.IsOpen(users::TablePath()));
    // With all four keys present, no message box is shown at all.
    QVERIFY(m_program->messages.shown.isEmpty());
    QCOMPARE(Snapshot(), kCompany);

    QCOMPARE(m_window->windowTitle(), QStringLiteral("Tallyfern管理V2.10版"));
    QCOMPARE(tabs()->currentIndex(), 0);
    const QTabBar *pages = tabs()->tabBar();
    QCOMPARE(QStringList({pages->tabText(0), pages->tabText(1), pages->tabText(2)}),
             QStringList({"新增客户", "图标显示", "浏览查询"}));
    // The panel's combo box lists six region names, while the tree shows only the three top-level
    // ones.
    QCOMPARE(ItemTexts(panel()->findChild<QComboBox *>(QStringLiteral("组合框1"))),
             QStringList({"华东", "上海", "东北", "北京", "华北", "朝阳"}));
    QCOMPARE(RootTexts(tree()), QStringList({"华东", "东北", "华北"}));
    for (int i = 0; i < 3; ++i) // nothing below the roots until the operator chooses one
        QCOMPARE(tree()->topLevelItem(i)->childCount(), 0);
    // At start, the name box is disabled and the group box 分组框3 is hidden.
    QVERIFY(!panel()->nameBox()->isEnabled());
    QVERIFY(m_window->findChild<QWidget *>(QStringLiteral("分组框3"))->isHidden());

    const StatusBar *status = Child<StatusBar>(m_window, "状态条1");
    QCOMPARE(status->partText(0), QStringLiteral("当前操作员"));
    QCOMPARE(status->partText(1), kOperator);
    QCOMPARE(status->partText(2), QStringLiteral("当前操作项目"));
    QCOMPARE(status->partText(3), QStringLiteral("启动完毕可以进行操作了"));
    QCOMPARE(status->partText(4), QStringLiteral("数据库：本机"));
    QCOMPARE(status->partText(5), QStringLiteral("时间"));
    // The time part is filled on a timer from m_clock, so QTRY waits for it. The expected text has
    // no zero padding, as 09:05:03 gives "9:5:3" and 12:00:07 gives "12:0:7".
    QTRY_COMPARE(status->partText(6), QStringLiteral("9:5:3"));
    m_clock->set(QDateTime(QDate(2024, 3, 8), QTime(12, 0, 7)));
    QTRY_COMPARE(status->partText(6), QStringLiteral("12:0:7"));
}

void MainWindowTest::incompleteCompanyAsks_data()
{
    // An empty list means WriteCompany is skipped, so khda.ini holds no company at all.
    QTest::addColumn<QStringList>("stored"); // the four keys; empty list: no file at all
    QTest::addColumn<int>("answer");

    QTest::newRow("no file, Cancel") << QStringList() << int(platform::AnswerCancel);
    QTest::newRow("no file, OK") << QStringList() << int(platform::AnswerOk);
    QTest::newRow("address empty, Cancel")
        << QStringList({"甲乙商贸有限公司", "", "010-62345678", "张三"}) << int(platform::AnswerCancel);
    QTest::newRow("contact empty, OK") << QStringList({"甲乙商贸有限公司", "北京市海淀区", "010-62345678", ""})
                                       << int(platform::AnswerOk);
}

void MainWindowTest::incompleteCompanyAsks()
{
    QFETCH(QStringList, stored);
    QFETCH(int, answer);
    if (!stored.isEmpty())
        WriteCompany(stored);

    QString dialogClass;
    bool dialogModal = false;
    QString dialogName;
    QPointer<QTimer> poll;
    // Only OK opens the info dialog. The poll must be started before open(), because open() does
    // not return while the dialog's exec runs.
    if (answer == platform::AnswerOk)
        poll = WhenModalShown([&](QWidget *modal) {
            dialogClass = modal->metaObject()->className();
            dialogModal = modal->isModal();
            // The name box is read before 按钮1 is clicked, since clicking it ends the dialog.
            dialogName = modal->findChild<QLineEdit *>(QStringLiteral("编辑框1"))->text();
            QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("按钮1")), Qt::LeftButton); // 退出
        });
    m_program->messages.answer(answer);
    open();
    // If the poll already fired, the QPointer is null and this delete does nothing; otherwise it
    // stops a poll that never found a dialog.
    delete poll;

    // Exactly one question is shown, titled 提示, with OK/Cancel buttons and the information icon.
    QCOMPARE(m_program->messages.shown.size(), 1);
    QCOMPARE(m_program->messages.shown[0].text, kQuestion);
    QCOMPARE(m_program->messages.shown[0].title, QStringLiteral("提示"));
    QCOMPARE(m_program->messages.shown[0].flags, platform::MbOkCancel | platform::MbInformation);
    if (answer == platform::AnswerOk) {
        QCOMPARE(dialogClass, QStringLiteral("CompanyInfoWindow"));
        QVERIFY(dialogModal);
        // For the no-file row, value(0) of the empty list gives an empty string, so the dialog
        // must show an empty name.
        QCOMPARE(dialogName, stored.value(0));
    } else {
        QVERIFY(dialogClass.isEmpty());
    }
    // Whatever was stored, or four empty strings for no file, becomes the snapshot, even after OK
    // opened the dialog.
    QCOMPARE(Snapshot(), stored.isEmpty() ? QStringList(4, QString()) : stored);
    // The window goes on working after either answer, and no dialog is left behind.
    QVERIFY(m_window->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    // The tree still has its three roots, so the window kept loading after the question.
    QCOMPARE(RootTexts(tree()), QStringList({"华东", "东北", "华北"}));
}

void MainWindowTest::snapshotKeptWhenTheQuestionsDialogSaves()
{
    // Only the name is stored, so open() asks the question and OK opens the info dialog.
    WriteCompany({"旧公司", "", "", ""});
    bool saved = false;
    QPointer<QTimer> poll = WhenModalShown([&](QWidget *modal) {
        const char *boxes[] = {"编辑框1", "编辑框2", "编辑框3", "编辑框5"};
        // Each of the four boxes is cleared before typing, so the stored value is replaced rather
        // than appended to.
        for (int i = 0; i < 4; ++i) {
            auto *box = modal->findChild<QLineEdit *>(QString::fromUtf8(boxes[i]));
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            TypeText(box, kCompany[i]);
        }
        QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("按钮2")), Qt::LeftButton); // 保存设置
        // Read after saving: the first box must come back empty, showing the save step clears the
        // form.
        saved = modal->findChild<QLineEdit *>(QStringLiteral("编辑框1"))->text().isEmpty();
        QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("按钮1")), Qt::LeftButton); // 退出
    });
    m_program->messages.answer(platform::AnswerOk);
    open();
    delete poll;

    QVERIFY(saved);
    // The saved address is read straight from khda.ini to show the save reached the file.
    QCOMPARE(IniFile::Read(platform::DataFolder() + "khda.ini", "jbxx", "gsdz"), kCompany[1]);
    // The snapshot still holds what open() read before the dialog; saving does not refresh the
    // shared values.
    QCOMPARE(Snapshot(), QStringList({"旧公司", "", "", ""}));

    // The next main window takes the saved values and asks nothing.
    delete m_window;
    // shown keeps the first window's single question. A count still at 1 after the reopen proves
    // the new window asked nothing.
    open();
    QCOMPARE(m_program->messages.shown.size(), 1);
    QCOMPARE(Snapshot(), kCompany);
}

void MainWindowTest::hideAndComeBack()
{
    WriteCompany(kCompany);
    open();
    tabs()->setCurrentIndex(1);
    m_window->findChild<QAction *>(QStringLiteral("&H.隐藏"))->trigger();

    // Which branch runs depends on the platform: with a notification area the window hides to the
    // tray, and without one it is only minimised.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        QVERIFY(!m_window->isVisible());
        QVERIFY(tray() && tray()->isVisible());
        QCOMPARE(tray()->toolTip(), QStringLiteral("TallyfernV1.02Beat版  当前操作员：") + kOperator);
        // Hiding again with another operator replaces the hint.
        platform::OperatorName = QStringLiteral("李四");
        // trayEvent(2) brings the window back first, so hideToTray below runs on a visible window
        // and rebuilds the tooltip with the new operator.
        m_window->trayEvent(2);
        m_window->hideToTray();
        QCOMPARE(tray()->toolTip(), QStringLiteral("TallyfernV1.02Beat版  当前操作员：李四"));
    } else {
        // No notification area to come back from: the window is minimised instead of hidden.
        QVERIFY(m_window->isVisible());
        QTRY_VERIFY(m_window->isMinimized());
        QVERIFY(!tray());
    }

    m_window->trayEvent(2);
    // The same trayEvent(2) brings the window back from either state. It returns on the page it
    // left, with the tree still filled and the tray icon still shown.
    QTRY_VERIFY(m_window->isVisible() && !m_window->isMinimized());
    QCOMPARE(tabs()->currentIndex(), 1);
    QCOMPARE(RootTexts(tree()), QStringList({"华东", "东北", "华北"}));
    if (tray())
        QVERIFY(tray()->isVisible());
}

void MainWindowTest::trayEvents_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("hiddenFirst");
    QTest::addColumn<bool>("systemMenu");

    // Only kind 3 pops up 系统维护菜单, hidden or not. Kinds 1, 0 and 4 pop up nothing, and no row
    // changes whether the window is visible or minimised.
    QTest::newRow("3 right click") << 3 << false << true;
    QTest::newRow("3 right click while hidden") << 3 << true << true;
    QTest::newRow("1 click") << 1 << false << false;
    QTest::newRow("1 click while hidden") << 1 << true << false;
    QTest::newRow("0") << 0 << true << false;
    QTest::newRow("4") << 4 << true << false;
}

void MainWindowTest::trayEvents()
{
    QFETCH(int, kind);
    QFETCH(bool, hiddenFirst);
    QFETCH(bool, systemMenu);
    WriteCompany(kCompany);
    open();
    if (hiddenFirst) {
        m_window->hideToTray();
        // Depending on the tray, hiding leaves the window either invisible or minimised, and QTRY
        // waits for the window system.
        QTRY_VERIFY(!m_window->isVisible() || m_window->isMinimized());
    }
    const bool visible = m_window->isVisible();
    const bool minimised = m_window->isMinimized();

    m_window->trayEvent(kind);
    QCOMPARE(visiblePopUps(), systemMenu ? QList<QMenu *>{menu("系统维护菜单")} : QList<QMenu *>());
    QCOMPARE(m_window->isVisible(), visible);
    QCOMPARE(m_window->isMinimized(), minimised);
}

void MainWindowTest::exitEndsTheProgram()
{
    WriteCompany(kCompany);
    open();
    m_window->findChild<QAction *>(QStringLiteral("退出系统"))->trigger();
    // Exactly one end request, with code 0, must have reached the program.
    QCOMPARE(m_program->end.codes, QList<int>{0});
}

void MainWindowTest::destroyingClosesTheTables()
{
    WriteCompany(kCompany);
    open();
    auto &store = RecordStore::instance();
    QVERIFY(store.IsOpen(users::TablePath()));
    // close() must lead to the window being deleted, which QTRY_VERIFY waits for through the
    // QPointer. Destruction closes all three tables and clears MainWindow::current().
    m_window->close();
    QTRY_VERIFY(m_window.isNull());
    QVERIFY(!store.IsOpen(regions::TablePath()));
    QVERIFY(!store.IsOpen(records::TablePath()));
    QVERIFY(!store.IsOpen(users::TablePath()));
    QCOMPARE(MainWindow::current(), nullptr);
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
