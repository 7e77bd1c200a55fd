// The main window's pages and toolbar against a small data folder: the list page with its marquee, the query
// page, the print menu on a right click, and the toolbar by index.
#include "MainWindowFixture.h"
#include "app/CompanyInfoWindow.h"
#include "app/TabControl.h"
#include "app/TitleMarquee.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/IniFile.h"
#include "platform/system/ProgramServices.h"
#include "platform/system/SharedValues.h"
#include "records/editor/PhotoBox.h"
#include "records/editor/RecordPanel.h"
#include "records/model/CustomerTable.h"
#include "records/query/ResultGrid.h"
#include "records/views/CustomerList.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using platform::IniFile;
using platform::RecordStore;

namespace {

// Appends a customer, whether or not the main window holds the customer table open.
void AddCustomer(const QString &name)
{
    // AddCustomer goes through the shared store, so it records whether the customer table was
    // already open and which table was current. Both are put back at the end, and the main
    // window's store is left as it was found.
    auto &store = RecordStore::instance();
    const QString path = records::TablePath();
    const bool wasOpen = store.IsOpen(path);
    const QString current = store.CurrentTable();
    store.OpenTable(path);
    store.SelectTable(path);
    platform::RecordValues values{name};
    // The record is built as the name, then fields 2 to 14 (empty except the region field), then
    // an empty byte array. That is 1 + 13 + 1 = 15 values, the same count MaintenanceMenuTest
    // builds by hand with index 14 as the byte array.
    for (int field = 2; field <= 14; ++field)
        values << (field == records::kRegion ? QStringLiteral("华东") : QString());
    values << QByteArray();
    store.AddRecord(values);
    // The table is closed only if it was closed before. If the window held it open, the previously
    // current table is selected again, unless no table was current.
    if (!wasOpen)
        store.CloseTable(path);
    else if (!current.isEmpty())
        store.SelectTable(current);
}

// Menus are left out, so a popped-up menu is never counted as a window that a toolbar click
// opened.
QList<QWidget *> VisibleWindows()
{
    QList<QWidget *> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu *>(w))
            windows << w;
    return windows;
}

// Reads column 0 of every model row in model order, so a comparison with a QStringList also checks
// the order of the names.
QStringList ListedNames(const CustomerList *list)
{
    QStringList names;
    const QAbstractItemModel *model = list->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

} // namespace

class MainWindowPagesTest : public MainWindowFixture {
    Q_OBJECT
private slots:
    void marqueeTurnsAtItsTwoEnds();
    void marqueeRunsOnlyOnTheListPage_data();
    void marqueeRunsOnlyOnTheListPage();
    void marqueeCaptionReadWhenTheListPageShows();
    void listPageRefillsEachTime();
    void queryPagePointsTheGridAtTheCustomerTable();
    void rightButtonPopsUpThePrintMenu_data();
    void rightButtonPopsUpThePrintMenu();
    void toolbar_data();
    void toolbar();
    void toolbarStepsThroughCustomers_data();
    void toolbarStepsThroughCustomers();

private:
    // Each helper looks its child up by object name on every call, so it always reaches the
    // widgets of the current m_window.
    CustomerList *list() const { return Child<CustomerList>(m_window, "超级列表框1"); }
    // findChild returns null for an unknown name, and the tests call isActive on the result
    // directly.
    QTimer *timer(const char *name) const { return m_window->findChild<QTimer *>(QString::fromUtf8(name)); }
    QLabel *marqueeLabel() const { return m_window->findChild<QLabel *>(QStringLiteral("标签14")); }
};

// The list page must be shown before the marquee label moves. It starts at x 85 with only the
// leftward timer running, and the loop then drives the ticks by hand.
void MainWindowPagesTest::marqueeTurnsAtItsTwoEnds()
{
    WriteCompany(kCompany);
    open();
    tabs()->setCurrentIndex(1);
    QLabel *label = marqueeLabel();
    auto *marquee = label->findChild<TitleMarquee *>();
    QVERIFY(marquee);
    QTimer *leftward = timer("时钟3");
    QTimer *rightward = timer("时钟4");
    // 85 is the starting position both here and in marqueeRunsOnlyOnTheListPage, taken before any
    // tick.
    QCOMPARE(label->x(), 85);
    QVERIFY(leftward->isActive() && !rightward->isActive());

    // The ticks are taken here, one at a time, by whichever timer runs; the event loop does not run meanwhile.
    int lowest = label->x(), highest = label->x();
    QSet<int> reds;
    // After the loop, both bounds are compared as the extremes actually reached, so 400 ticks must
    // carry the label to each end at least once.
    for (int tick = 1; tick <= 400; ++tick) {
        // Comparing the two isActive results with != demands exactly one running timer, so the
        // direction switches over rather than both timers stopping or running together.
        QVERIFY2(leftward->isActive() != rightward->isActive(), qPrintable(QString("tick %1").arg(tick)));
        if (leftward->isActive())
            marquee->tickLeft();
        else
            marquee->tickRight();
        const int left = label->x();
        // Every position, not only the extremes, must stay within -9 to 179.
        QVERIFY2(left >= -9 && left <= 179, qPrintable(QString("tick %1: left %2").arg(tick).arg(left)));
        lowest = qMin(lowest, left);
        highest = qMax(highest, left);
        const QColor colour = label->palette().color(QPalette::WindowText);
        // Only the red channel may change. Green and blue stay 0 on each tick, while the set of
        // red values must end up with more than one entry.
        QVERIFY2(colour.green() == 0 && colour.blue() == 0, qPrintable(colour.name()));
        reds.insert(colour.red());
    }
    QCOMPARE(lowest, -9);
    QCOMPARE(highest, 179);
    QVERIFY(reds.size() > 1);
}

// The rows name the two pages that are not the list page: 0 is the record page and 2 is the query
// page.
void MainWindowPagesTest::marqueeRunsOnlyOnTheListPage_data()
{
    QTest::addColumn<int>("otherPage");
    QTest::newRow("record page") << 0;
    QTest::newRow("query page") << 2;
}

void MainWindowPagesTest::marqueeRunsOnlyOnTheListPage()
{
    QFETCH(int, otherPage);
    WriteCompany(kCompany);
    open();
    QLabel *label = marqueeLabel();
    QCOMPARE(label->x(), 85);
    // Before page 1 has been shown, neither direction timer runs and the label is at its start.
    QVERIFY(!timer("时钟3")->isActive() && !timer("时钟4")->isActive());

    tabs()->setCurrentIndex(1);
    // QTRY_VERIFY spins the event loop, so here the real timer moves the label; below 80 means it
    // has gone at least a few pixels left of 85.
    QTRY_VERIFY(label->x() < 80);
    tabs()->setCurrentIndex(otherPage);
    // Leaving the list page must stop both timers at once, not after the current pass.
    QVERIFY(!timer("时钟3")->isActive() && !timer("时钟4")->isActive());
    const int stoppedAt = label->x();
    QTest::qWait(0); // let any tick already queued arrive
    // The position taken just after the switch must survive a pass of the event loop unchanged.
    QCOMPARE(label->x(), stoppedAt);

    // Back on the list page it runs on leftwards from where it stood.
    tabs()->setCurrentIndex(1);
    // Coming back starts the leftward timer again without resetting the label to 85.
    QVERIFY(timer("时钟3")->isActive() && !timer("时钟4")->isActive());
    QCOMPARE(label->x(), stoppedAt);
    QTRY_VERIFY(label->x() < stoppedAt);
}

// The caption is read from the file each time the list page is shown. Before page 1 has been shown
// once, the label is empty even though the company was written.
void MainWindowPagesTest::marqueeCaptionReadWhenTheListPageShows()
{
    WriteCompany(kCompany);
    open();
    QCOMPARE(marqueeLabel()->text(), QString());

    // Writing gsmc in section jbxx of khda.ini after open changes only what the next showing of
    // page 1 reads.
    IniFile::Write(platform::DataFolder() + "khda.ini", "jbxx", "gsmc", "乙公司");
    tabs()->setCurrentIndex(1);
    QCOMPARE(marqueeLabel()->text(), QStringLiteral("乙公司"));
    // The shared company name keeps what open() read; only the marquee follows the file.
    QCOMPARE(platform::CompanyName, kCompany[0]);

    tabs()->setCurrentIndex(0);
    // With the whole jbxx section gone, the next showing gives an empty caption rather than the
    // last one shown.
    IniFile::DeleteSection(platform::DataFolder() + "khda.ini", "jbxx");
    tabs()->setCurrentIndex(1);
    QCOMPARE(marqueeLabel()->text(), QString());
}

// The list must be refilled on every showing of page 1, not only the first one.
void MainWindowPagesTest::listPageRefillsEachTime()
{
    WriteCompany(kCompany);
    AddCustomer("乙客户");
    AddCustomer("甲客户");
    open();
    tabs()->setCurrentIndex(1);
    QCOMPARE(ListedNames(list()), QStringList({"乙客户", "甲客户"}));

    tabs()->setCurrentIndex(0);
    // This customer is added while the main window holds the table open and page 0 shows; it must
    // appear once page 1 is shown again.
    AddCustomer("丙客户");
    tabs()->setCurrentIndex(1);
    QCOMPARE(ListedNames(list()), QStringList({"乙客户", "甲客户", "丙客户"}));
}

void MainWindowPagesTest::queryPagePointsTheGridAtTheCustomerTable()
{
    WriteCompany(kCompany);
    open();
    tabs()->setCurrentIndex(1);
    // The marquee is checked running first, so the assertions after the switch show that page 2
    // stops it.
    QVERIFY(timer("时钟3")->isActive());
    tabs()->setCurrentIndex(2);
    // The grid's provider file is the customer data file under the run directory, data/khb.edb.
    QCOMPARE(m_window->resultGrid()->providerFile(), m_program->folder.runDirectory() + "data/khb.edb");
    QVERIFY(!timer("时钟3")->isActive() && !timer("时钟4")->isActive());

    // This button leads from the query page back to page 0.
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("超级按钮5")), Qt::LeftButton); // 返　回
    QCOMPARE(tabs()->currentIndex(), 0);
}

// The print menu belongs to the tab control and the customer list; the photo box takes its own right click,
// enabled or not.
void MainWindowPagesTest::rightButtonPopsUpThePrintMenu_data()
{
    // The menu column holds the title of the single menu expected; an empty value expects no menu
    // at all.
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("menu"); // the one menu that pops up; empty: none
    QTest::newRow("tab bar") << "tab bar"
                             << "&P.打印";
    QTest::newRow("customer list") << "customer list"
                                   << "&P.打印";
    QTest::newRow("photo box, inputs enabled") << "photo box"
                                               << "弹出菜单";
    QTest::newRow("photo box, inputs disabled") << "disabled photo box"
                                                << "";
}

void MainWindowPagesTest::rightButtonPopsUpThePrintMenu()
{
    QFETCH(QString, where);
    QFETCH(QString, menu);
    WriteCompany(kCompany);
    AddCustomer("甲客户");
    open();
    QWidget *target = nullptr;
    // Both photo-box rows end with "photo box"; an exact match decides whether the panel's inputs
    // are enabled.
    if (where.endsWith("photo box")) {
        panel()->setInputsEnabled(where == "photo box");
        target = panel()->photoBox();
    } else {
        tabs()->setCurrentIndex(1);
        // For the list, the click goes to the viewport, because an item view takes its mouse
        // events there.
        target = where == "tab bar" ? static_cast<QWidget *>(tabs()->tabBar()) : list()->viewport();
    }
    // The page is noted so the test can show that a right click never switches pages.
    const int page = tabs()->currentIndex();
    QTest::mouseClick(target, Qt::RightButton, {}, QPoint(50, 10));
    QStringList shown;
    for (QMenu *popUp : visiblePopUps())
        shown << popUp->title();
    // Exactly the one expected menu title must be visible, so a second menu popping up fails the
    // row as well.
    QCOMPARE(shown, menu.isEmpty() ? QStringList() : QStringList{menu});
    QCOMPARE(tabs()->currentIndex(), page);
}

void MainWindowPagesTest::toolbar_data()
{
    // Index is the toolbar action position. Hint is the expected tooltip. startPage and endPage
    // are the pages before and after the click.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("startPage");
    QTest::addColumn<int>("endPage");
    QTest::addColumn<QString>("popUp");  // caption of the menu popped up, or empty
    QTest::addColumn<QString>("window"); // the class of the window opened, not modal, or empty
    QTest::addColumn<bool>("preview");   // a print preview was shown

    // Button 0 moves from page 1 to page 0 as well as opening its window.
    QTest::newRow("0 添加记录 goes to page 0") << 0 << "添加记录" << 1 << 0 << ""
                                               << "AddRecordWindow" << false;
    QTest::newRow("3 信息设置") << 3 << "信息设置" << 0 << 0 << ""
                                << "CompanyInfoWindow" << false;
    // Button 4 depends on the page: on page 1 it pops up the print menu, while on pages 0 and 2 it
    // records one print preview and pops up nothing.
    QTest::newRow("4 打印 on page 1") << 4 << "打印" << 1 << 1 << "&P.打印"
                                      << "" << false;
    QTest::newRow("4 打印 on page 0: the record sheet") << 4 << "打印" << 0 << 0 << ""
                                                        << "" << true;
    QTest::newRow("4 打印 on page 2: the grid") << 4 << "打印" << 2 << 2 << ""
                                                << "" << true;
    QTest::newRow("7 听音乐") << 7 << "听音乐" << 0 << 0 << "音乐"
                              << "" << false;
    // Indexes -1 and 9 lie outside the nine actions and must change nothing.
    QTest::newRow("-1 nothing") << -1 << "" << 1 << 1 << ""
                                << "" << false;
    QTest::newRow("9 nothing") << 9 << "" << 1 << 1 << ""
                               << "" << false;
}

void MainWindowPagesTest::toolbar()
{
    QFETCH(int, index);
    QFETCH(QString, hint);
    QFETCH(int, startPage);
    QFETCH(int, endPage);
    QFETCH(QString, popUp);
    QFETCH(QString, window);
    QFETCH(bool, preview);
    WriteCompany(kCompany);
    open();
    tabs()->setCurrentIndex(startPage);
    // The windows visible beforehand are noted so that any new one can be found by difference.
    const QList<QWidget *> before = VisibleWindows();

    // Indexes 0 to 8 have a real action, whose tooltip and icon are checked before its widget is
    // clicked. Other indexes have no button, so toolbarClicked is called with them directly.
    if (index >= 0 && index <= 8) {
        auto *bar = m_window->findChild<QToolBar *>(QStringLiteral("工具条1"));
        QCOMPARE(bar->actions().size(), 9);
        QAction *button = bar->actions().at(index);
        QCOMPARE(button->toolTip(), hint);
        QVERIFY(!button->icon().isNull());
        QTest::mouseClick(bar->widgetForAction(button), Qt::LeftButton);
    } else {
        m_window->toolbarClicked(index);
    }

    QCOMPARE(tabs()->currentIndex(), endPage);
    // m_printing->previews counts the print previews requested during this row.
    QCOMPARE(m_printing->previews.size(), preview ? 1 : 0);
    QStringList shownMenus;
    for (QMenu *menu : visiblePopUps())
        shownMenus << menu->title();
    QCOMPARE(shownMenus, popUp.isEmpty() ? QStringList() : QStringList{popUp});

    QList<QWidget *> opened = VisibleWindows();
    // Removing every window seen before leaves only those the click opened.
    for (QWidget *w : before)
        opened.removeAll(w);
    if (window.isEmpty()) {
        QVERIFY(opened.isEmpty());
        return;
    }
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0]->metaObject()->className(), window);
    // The opened window must not be modal, and no modal widget may be active. A modal exec would
    // have blocked the click until it closed.
    QVERIFY(!opened[0]->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    // The info window's first edit box must already hold the stored company name.
    if (auto *info = qobject_cast<CompanyInfoWindow *>(opened[0]))
        QCOMPARE(info->findChild<QLineEdit *>(QStringLiteral("编辑框1"))->text(), kCompany[0]);
}

void MainWindowPagesTest::toolbarStepsThroughCustomers_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");
    // With 甲, 乙 and 丙 added in that order and GoTo(2), record 2 is 乙客户. Previous (5) then shows
    // 甲客户 and next (6) shows 丙客户.
    QTest::newRow("5 上一条记录") << 5 << "甲客户";
    QTest::newRow("6 下一条记录") << 6 << "丙客户";
}

void MainWindowPagesTest::toolbarStepsThroughCustomers()
{
    QFETCH(int, index);
    QFETCH(QString, shown);
    WriteCompany(kCompany);
    for (const char *name : {"甲客户", "乙客户", "丙客户"})
        AddCustomer(QString::fromUtf8(name));
    open();
    tabs()->setCurrentIndex(1);
    auto &store = RecordStore::instance();
    // The customer table is selected explicitly before GoTo, because after open() the store's
    // current table may be another one.
    store.SelectTable(records::TablePath());
    store.GoTo(2);

    auto *bar = m_window->findChild<QToolBar *>(QStringLiteral("工具条1"));
    QTest::mouseClick(bar->widgetForAction(bar->actions().at(index)), Qt::LeftButton);
    // Stepping switches to the record page, and the panel's name box shows the record reached.
    QCOMPARE(tabs()->currentIndex(), 0);
    QCOMPARE(panel()->nameBox()->text(), shown);
}

QTEST_MAIN(MainWindowPagesTest)
#include "MainWindowPagesTest.moc"
