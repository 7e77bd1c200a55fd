// The main window's data maintenance items: "&B.数据备份" opens the backup window beside it, "&F.数据恢复" takes
// the main window and its tables away while the restore window is open and brings them back when it closes,
// and "数据初始化" empties the data set shown in the main window.
#include "app/MainWindow.h"
#include "app/StatusBar.h"
#include "app/TabControl.h"
#include "maintenance/BackupWindow.h"
#include "maintenance/RestoreWindow.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/IniFile.h"
#include "platform/system/SharedValues.h"
#include "records/model/CustomerTable.h"
#include "records/query/ResultGrid.h"
#include "records/query/ResultGridModel.h"
#include "records/query/ResultGridPage.h"
#include "records/views/RegionTree.h"
#include "regions/RegionTable.h"
#include "support/TestSupport.h"
#include "users/UserTable.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using platform::RecordStore;

// Each test gets a fresh program fixture with a main window opened in init and everything closed
// in cleanup.
class MaintenanceMenuTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void backupOpensItsWindow();
    void restoreTakesTheMainWindowAwayWhileItIsOpen();
    void initialisationEmptiesTheDataSet();
    void initialisationEmptiesTheGridShown();

private:
    // Each lookup goes through MainWindow::current(), because the restore test replaces the main
    // window.
    QAction *menuItem(const char *caption) const
    {
        return MainWindow::current()->findChild<QAction *>(QString::fromUtf8(caption));
    }
    // True only while all three tables are open at once.
    bool tablesOpen() const
    {
        auto &store = RecordStore::instance();
        return store.IsOpen(records::TablePath()) && store.IsOpen(regions::TablePath()) &&
               store.IsOpen(users::TablePath());
    }

    std::unique_ptr<ProgramTestFixture> m_program;
};

void MaintenanceMenuTest::init()
{
    m_program = std::make_unique<ProgramTestFixture>();
    // All four company keys get a non-empty value, so opening the main window asks no completeness
    // question.
    for (const char *key : {"gsmc", "gsdz", "gsdh1", "lxr"})
        platform::IniFile::Write(m_program->folder.dataFile("khda.ini"), "jbxx", key, "有");
    AddRecords(regions::TablePath(), {{"华东", "hd", "一级子项", ""}});
    platform::OperatorName = QStringLiteral("王小二");
    OpenMainWindow();
}

// The answer check is read before the fixture is reset but verified afterwards. A failing QVERIFY2
// returns at once, so the fixture must already be torn down by then.
void MaintenanceMenuTest::cleanup()
{
    CloseAllWindows();
    const bool answersUsed = m_program->allScriptedAnswersUsed();
    m_program.reset();
    QVERIFY2(answersUsed, "a scripted answer was never asked for");
}

void MaintenanceMenuTest::backupOpensItsWindow()
{
    menuItem("&B.数据备份")->trigger();
    QPointer<BackupWindow> backup;
    // The backup window is found among the visible top-level widgets, because the menu item
    // returns no handle to it.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<BackupWindow *>(w); b && b->isVisible())
            backup = b;
    QVERIFY(backup);
    QVERIFY(!backup->isModal());
    QCOMPARE(Child<StatusBar>(MainWindow::current(), "状态条1")->partText(3), QStringLiteral("启动了数据备份项"));
}

void MaintenanceMenuTest::restoreTakesTheMainWindowAwayWhileItIsOpen()
{
    const QPointer<MainWindow> before = MainWindow::current();
    bool checked = false, sawRestoreAlone = false;
    menuItem("&F.数据恢复")->trigger();
    // The check runs once QTRY_VERIFY spins the event loop. At that moment the restore window must
    // be the active modal widget, the old main window already deleted, no current main window, and
    // the tables closed. 按钮3 then ends the restore window.
    QTimer::singleShot(0, this, [&] { // runs inside the restore window's own event loop
        auto *restore = qobject_cast<RestoreWindow *>(QApplication::activeModalWidget());
        checked = true;
        sawRestoreAlone = restore && !before && !MainWindow::current() && !tablesOpen();
        if (restore)
            QTest::mouseClick(restore->findChild<QPushButton *>("按钮3"), Qt::LeftButton);
    });
    QTRY_VERIFY(checked);
    QVERIFY(sawRestoreAlone);
    // Closing the restore window brings a new main window. The QPointer before stays null, so this
    // can only be a new window.
    QTRY_VERIFY(MainWindow::current() && MainWindow::current()->isVisible());
    QVERIFY(tablesOpen());
    QCOMPARE(Child<StatusBar>(MainWindow::current(), "状态条1")->partText(3), QStringLiteral("启动了数据恢复项"));
    // The one region added in init is loaded again, so the reopened tables still hold the data.
    QCOMPARE(Child<RegionTree>(MainWindow::current(), "树型框1")->topLevelItemCount(), 1);
}

void MaintenanceMenuTest::initialisationEmptiesTheDataSet()
{
    // One OK is scripted for the single question the item asks; cleanup fails if it is left
    // unused.
    m_program->messages.answer(platform::AnswerOk);
    menuItem("数据初始化")->trigger();
    QCOMPARE(m_program->messages.shown.size(), 1);
    QCOMPARE(Child<RegionTree>(MainWindow::current(), "树型框1")->topLevelItemCount(), 0);
    auto &store = RecordStore::instance();
    store.SelectTable(regions::TablePath());
    // The region table itself holds no records, besides the tree showing none.
    QCOMPARE(store.RecordCount(), 0);
}

// The grid of the page "浏览查询" shows what the customer table holds after the data set was emptied under it.
void MaintenanceMenuTest::initialisationEmptiesTheGridShown()
{
    // A customer record is 15 values: the name at index 0, empty strings, and a byte array at
    // index 14.
    platform::RecordValues customer(15, QString());
    customer[14] = QByteArray();
    for (const char *name : {"甲公司", "乙公司", "丙公司"}) {
        customer[0] = QString::fromUtf8(name);
        AddRecords(records::TablePath(), {customer});
    }
    // Page 2 fills the grid, which must see the three customers before the data set is emptied.
    Child<TabControl>(MainWindow::current(), "选择夹1")->setCurrentIndex(2);
    ResultGrid *grid = MainWindow::current()->resultGrid();
    QCOMPARE(Child<ResultGridModel>(grid, "gridTableModel")->rowCount(), 3);

    m_program->messages.answer(platform::AnswerOk);
    menuItem("数据初始化")->trigger();
    // Both the grid's table model and its page model must drop to zero rows without leaving page
    // 2.
    QCOMPARE(Child<ResultGridModel>(grid, "gridTableModel")->rowCount(), 0);
    QCOMPARE(grid->pageModel()->rowCount(), 0);
}

QTEST_MAIN(MaintenanceMenuTest)
#include "MaintenanceMenuTest.moc"
