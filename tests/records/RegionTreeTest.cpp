// The region tree, the customer list and the level filter on a main window over a small data folder: which
// children an item gets when it is chosen, what opening an item loads, the list page with its captions and
// tooltip, and the regions the record panel's region box offers.
#include "records/RegionTree.h"
#include "app/MainWindow.h"
#include "app/TabControl.h"
#include "platform/IniFile.h"
#include "platform/RecordStore.h"
#include "platform/SharedValues.h"
#include "records/CustomerList.h"
#include "records/CustomerTable.h"
#include "records/LevelFilter.h"
#include "records/RecordPanel.h"
#include "regions/RegionBox.h"
#include "regions/RegionTable.h"
#include "support/ControlChecks.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolTip>

#include <memory>

using platform::RecordStore;
using platform::RecordValues;

namespace {

// What the tree draws before an item's text: an expand arrow, or nothing.
bool ShowsArrow(const QTreeWidgetItem *item)
{
    return item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator ||
           (item->childIndicatorPolicy() == QTreeWidgetItem::DontShowIndicatorWhenChildless && item->childCount() > 0);
}

// One row of the region table: its name, its level text and the name of its parent, which is empty
// for the roots; open() writes each row as a four-field record whose second field is empty.
struct Region {
    const char *name, *level, *parent;
};

// Field 4 of 湖北 holds spaces around the name of its parent 华中; "西 南" carries a space in its own name.
const Region kRegions[] = {
    {"华东", "一级子项", ""},     {"江苏", "二级子项", "华东"},    {"华北", "一级子项", ""},
    {"南京", "三级子项", "江苏"}, {"鼓楼", "四级子项", "南京"},    {"湖南路", "五级子项", "鼓楼"},
    {"玄武", "四级子项", "南京"}, {"西 南", "一级子项", ""},       {"四川", "二级子项", "西 南"},
    {"华中", "一级子项", ""},     {"湖北", "二级子项", " 华 中 "},
};

// One customer: its name, its region name and its address, which CustomerValues puts into the
// kName and kRegion fields and into field 2.
struct Customer {
    const char *name, *region, *address;
};

// The array order is the record order, and record numbers start at 1, so the first 乙公司 is record
// 2, 丙公司 is record 3 and the second 乙公司 is record 6; the damaged-record rows and the RecordNumber
// check depend on this.
const Customer kCustomers[] = {
    {"甲公司", "华东", "上海路1号"},   // 华东 has a sub-region: never listed under it
    {"乙公司", "华北", "北京路2号"},   // two customers named 乙公司, the first of them
    {"丙公司", "华 北", "天津路3号"},  // the stored region loses its spaces before the comparison
    {"丁公司", "湖南路", "南京路4号"}, // a fifth-level region: no tree item
    {"戊公司", "玄武", "玄武路5号"},   // a fourth-level region without sub-regions
    {"乙公司", "华北", "石家庄路6号"},
    {"己公司", "西 南", "成都路7号"}, // its region's name has a space: the item finds nothing
};

// Builds a 15-value record: fields 1 to 14 first get "name-field" so that each field is distinct,
// then the name, the region and the address overwrite their slots, and an empty QByteArray is
// appended as the fifteenth value.
RecordValues CustomerValues(const Customer &c)
{
    RecordValues values;
    // For 甲公司, field 3 reads "甲公司-3" unless one of the assignments below overwrites it.
    for (int field = 1; field <= 14; ++field)
        values << QStringLiteral("%1-%2").arg(QString::fromUtf8(c.name)).arg(field);
    // Field numbers start at 1 but the list is zero-based, hence the minus one.
    values[records::kName - 1] = QString::fromUtf8(c.name);
    values[records::kRegion - 1] = QString::fromUtf8(c.region);
    // Index 1 is field 2, which the tooltip captions label as the address; this assignment comes
    // last, so it wins over the earlier ones.
    values[1] = QString::fromUtf8(c.address);
    values << QByteArray();
    return values;
}

// Every kCustomers entry in array order; open() uses this as the customer table's default
// contents.
QList<RecordValues> AllCustomers()
{
    QList<RecordValues> customers;
    for (const Customer &c : kCustomers)
        customers << CustomerValues(c);
    return customers;
}

// The names of kRegions in array order, keeping only those whose level text equals the given
// level, or all of them when level is null; this order is the one expected of the tree roots and
// of the region box.
QStringList Names(const char *level = nullptr)
{
    QStringList names;
    for (const Region &r : kRegions)
        if (!level || QString::fromUtf8(r.level) == QString::fromUtf8(level))
            names << QString::fromUtf8(r.name);
    return names;
}

} // namespace

// Each test gets a fresh fixture in init and opens its own main window through open(); cleanup
// closes the windows and checks that every scripted message answer was taken.
class RegionTreeTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rootsAreTheFirstLevelRegions();
    void choosingFillsOnce_data();
    void choosingFillsOnce();
    void secondChoiceAddsNothing();
    void fifthLevelCustomersOnlyInTheList();
    void openingACustomer_data();
    void openingACustomer();
    void openingARegionItemLoadsNothing();
    void listRefilledOnEachShowing();
    void tooltipLineByLine_data();
    void tooltipLineByLine();
    void emptyCustomerTable();
    void aDamagedRecordKeepsTheItemsBeforeIt_data();
    void aDamagedRecordKeepsTheItemsBeforeIt();
    void listModelPassesTheModelTester();
    void levelFilterRebuildsTheRegionBox_data();
    void levelFilterRebuildsTheRegionBox();
    void choosingARegionAppendsAllNames();
    void itemsShowNameArrowAndIcon_data();
    void itemsShowNameArrowAndIcon();
    void openingByTheArrowFills();

private:
    // Returns true only once the window is exposed and exactly one message has been shown.
    bool open(const QList<RecordValues> &customers = AllCustomers());
    // Each accessor looks its widget up by object name on every call, so it follows whatever
    // window m_window currently holds.
    RegionTree *tree() const { return Child<RegionTree>(m_window, "树型框1"); }
    CustomerList *list() const { return Child<CustomerList>(m_window, "超级列表框1"); }
    TabControl *tabs() const { return Child<TabControl>(m_window, "选择夹1"); }
    RecordPanel *panel() const { return Child<RecordPanel>(m_window, "RecordPanel"); }
    RegionBox *regionBox() const { return panel()->regionBox(); }
    QTreeWidgetItem *choosePath(const QStringList &path);
    bool clickListItem(int row);
    bool clickRadio(int index);
    // Reads the text of the record panel's line edit with the given object name.
    QString panelText(const char *name) const
    {
        return panel()->findChild<QLineEdit *>(QString::fromUtf8(name))->text();
    }
    // Returns the first push button in the panel whose caption equals the given text, or null when
    // none matches.
    QPushButton *panelButton(const char *caption) const
    {
        for (QPushButton *b : panel()->findChildren<QPushButton *>())
            if (b->text() == QString::fromUtf8(caption))
                return b;
        return nullptr;
    }

    std::unique_ptr<ProgramTestFixture> m_program;
    // A QPointer, so it reads null once the window has been deleted.
    QPointer<MainWindow> m_window;
};

void RegionTreeTest::init()
{
    m_program = std::make_unique<ProgramTestFixture>();
    // Set before any window opens, so the window is built with this operator name in place.
    platform::OperatorName = QStringLiteral("王小二");
}

// The flag is read before reset() destroys the fixture that owns the messages, and the check comes
// after reset(), so a failed check still leaves the fixture released.
void RegionTreeTest::cleanup()
{
    CloseAllWindows();
    const bool answersUsed = m_program->allScriptedAnswersUsed();
    m_program.reset();
    QVERIFY2(answersUsed, "a scripted answer was never asked for");
}

// The main window over the regions and the customers; the company file is incomplete, and the question it
// raises is answered Cancel.
bool RegionTreeTest::open(const QList<RecordValues> &customers)
{
    QList<RecordValues> regions;
    for (const Region &r : kRegions)
        regions << RecordValues{QString::fromUtf8(r.name), QString(), QString::fromUtf8(r.level),
                                QString::fromUtf8(r.parent)};
    // Both tables are written before the window opens, so the tree roots and the region box
    // already hold them when open() returns.
    AddRecords(regions::TablePath(), regions);
    AddRecords(records::TablePath(), customers);
    // One Cancel is queued for the question raised by the incomplete company file; a missing or an
    // extra question makes open() return false.
    m_program->messages.answer(platform::AnswerCancel);
    m_window = OpenMainWindow();
    return QTest::qWaitForWindowExposed(m_window) && m_program->messages.shown.size() == 1;
}

// Chooses the items along the path with the mouse, each below the previous one, so that each is filled.
QTreeWidgetItem *RegionTreeTest::choosePath(const QStringList &path)
{
    // Null stands for the top level, so the first name in the path is looked up among the roots.
    QTreeWidgetItem *item = nullptr;
    for (const QString &name : path) {
        QTreeWidgetItem *next = ChildNamed(tree(), item, name);
        if (!next)
            return nullptr;
        // Expanding the parent makes the next child visible, which gives it a valid rectangle to
        // click.
        if (item)
            tree()->expandItem(item);
        tree()->scrollToItem(next);
        // The item is chosen through a real mouse click, so the choice runs through the same path
        // a user takes.
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(next).center());
        // If the click did not make the item current, the walk stops with null and the caller's
        // QVERIFY fails.
        if (tree()->currentItem() != next)
            return nullptr;
        item = next;
    }
    return item;
}

bool RegionTreeTest::clickListItem(int row)
{
    const QModelIndex index = list()->model()->index(row, 0);
    list()->scrollTo(index);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualRect(index).center());
    // True only when the click made that row current.
    return list()->currentIndex() == index;
}

bool RegionTreeTest::clickRadio(int index)
{
    // Button object names count from 1, so index 0 finds 单选框1.
    auto *button = panel()->levelFilter()->findChild<QRadioButton *>(QStringLiteral("单选框%1").arg(index + 1));
    if (!button)
        return false;
    // The click lands 8 pixels from the left edge, halfway down; the result is whether the button
    // ended up checked.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    return button->isChecked();
}

void RegionTreeTest::rootsAreTheFirstLevelRegions()
{
    QVERIFY(open());
    QStringList roots;
    for (int i = 0; i < tree()->topLevelItemCount(); ++i)
        roots << tree()->topLevelItem(i)->text(0);
    // First-level names in kRegions order: 华东, 华北, 西 南, 华中.
    QCOMPARE(roots, Names("一级子项"));
    for (int i = 0; i < tree()->topLevelItemCount(); ++i)
        QCOMPARE(tree()->topLevelItem(i)->childCount(), 0); // nothing is filled before it is chosen
    // The region box holds every name, and none of them is chosen for the operator.
    QCOMPARE(ItemTexts(regionBox()), Names());
    QCOMPARE(regionBox()->currentText(), QString());
}

void RegionTreeTest::choosingFillsOnce_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QStringList>("children");
    // The path is chosen item by item, and children is the expected text of the last item's
    // children afterwards.
    QTest::addColumn<bool>("customers"); // the children are customer items, with the customer picture
    // 华东 holds 甲公司, yet only its sub-region 江苏 is shown.
    QTest::newRow("sub-regions hide the region's own customers") << QStringList{"华东"} << QStringList{"江苏"} << false;
    // 丙公司 is stored under "华 北" and still lands under 华北, between the two 乙公司 records.
    QTest::newRow("customers in record order, stored spaces removed")
        << QStringList{"华北"} << QStringList{"乙公司", "丙公司", "乙公司"} << true;
    // 湖北 names its parent as " 华 中 " and still lands under 华中 once the spaces are removed.
    QTest::newRow("stored parent with spaces matches") << QStringList{"华中"} << QStringList{"湖北"} << false;
    // 四川 and 己公司 both name 西 南, yet the item gets neither of them.
    QTest::newRow("a name with a space gets no children") << QStringList{"西 南"} << QStringList{} << false;
    QTest::newRow("level 3 with sub-regions")
        << QStringList{"华东", "江苏", "南京"} << QStringList{"鼓楼", "玄武"} << false;
    QTest::newRow("level 4 lists its customers")
        << QStringList{"华东", "江苏", "南京", "玄武"} << QStringList{"戊公司"} << true;
    QTest::newRow("level 4 with a level-5 sub-region")
        << QStringList{"华东", "江苏", "南京", "鼓楼"} << QStringList{"湖南路"} << false;
    // 湖南路 holds 丁公司, yet it is given no child at all.
    QTest::newRow("level 5 gets nothing, not its customers")
        << QStringList{"华东", "江苏", "南京", "鼓楼", "湖南路"} << QStringList{} << false;
}

void RegionTreeTest::choosingFillsOnce()
{
    QFETCH(QStringList, path);
    QFETCH(QStringList, children);
    QFETCH(bool, customers);
    QVERIFY(open());
    QTreeWidgetItem *item = choosePath(path);
    QVERIFY(item);
    // The level equals the length of the path, so roots count as level 1.
    QCOMPARE(RegionTree::levelOf(item), path.size());
    QCOMPARE(ChildTexts(item), children);
    // Customer children must each carry an icon, and region children must carry none.
    for (int i = 0; i < item->childCount(); ++i)
        QCOMPARE(!item->child(i)->icon(0).isNull(), customers);
}

// Once 华北 has been filled with its three customers, a customer added straight to the table does
// not appear after 华北 is chosen again, so a filled item is not read a second time.
void RegionTreeTest::secondChoiceAddsNothing()
{
    QVERIFY(open());
    QTreeWidgetItem *north = choosePath({"华北"});
    QVERIFY(north);
    QCOMPARE(north->childCount(), 3);
    // A customer stored without the record panel's save reaches no tree item by a second choice.
    AddRecords(records::TablePath(), {CustomerValues({"庚公司", "华北", ""})});
    // Another item is chosen first, so that choosing 华北 again is a real change of the current
    // item.
    QVERIFY(choosePath({"华东"}));
    QVERIFY(choosePath({"华北"}));
    QCOMPARE(ChildTexts(north), QStringList({"乙公司", "丙公司", "乙公司"}));
}

void RegionTreeTest::fifthLevelCustomersOnlyInTheList()
{
    QVERIFY(open());
    for (const QStringList &path : {QStringList{"华东", "江苏", "南京", "鼓楼", "湖南路"},
                                    QStringList{"华东", "江苏", "南京", "玄武"}, QStringList{"华北"}})
        QVERIFY(choosePath(path));
    QStringList texts;
    // Collects every item in tree order after the level-5 item, 玄武 and 华北 have been filled.
    for (QTreeWidgetItem *item : tree()->itemsInTreeOrder())
        texts << item->text(0);
    QVERIFY(!texts.contains("丁公司"));
    QVERIFY(texts.contains("戊公司"));

    // Showing page 1 fills the list, where 丁公司 sits at row 3 because it is the fourth record.
    tabs()->setCurrentIndex(1);
    QCOMPARE(list()->model()->index(3, 0).data().toString(), QStringLiteral("丁公司"));
}

void RegionTreeTest::openingACustomer_data()
{
    QTest::addColumn<int>("item");
    // The number is the index of the item among 华北's children.
    QTest::newRow("first 乙公司") << 0;
    QTest::newRow("second 乙公司 opens the first") << 2;
}

// Both rows expect record 2 and the address 北京路2号, so opening an item goes by its name and loads
// the first record with that name.
void RegionTreeTest::openingACustomer()
{
    QFETCH(int, item);
    QVERIFY(open());
    QTreeWidgetItem *north = choosePath({"华北"});
    QVERIFY(north);
    tree()->expandItem(north);
    // Page 1 is shown first, so the test can see that the double-click brings back page 0.
    tabs()->setCurrentIndex(1);
    QTreeWidgetItem *customer = north->child(item);
    QCOMPARE(customer->text(0), QStringLiteral("乙公司"));

    const QPoint at = tree()->visualItemRect(customer).center();
    // The click chooses the item, and the double-click at the same point opens it.
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(tabs()->currentIndex(), 0);
    QCOMPARE(panelText("编辑框1"), QStringLiteral("乙公司"));
    QCOMPARE(panelText("编辑框2"), QStringLiteral("北京路2号"));
    QCOMPARE(RecordStore::instance().RecordNumber(), 2);
    QVERIFY(panelButton("继续")->isEnabled());
    QVERIFY(panelButton("修改")->isEnabled());
    QVERIFY(panelButton("删除")->isEnabled());
}

// Double-clicking a region item still switches to page 0, but the edit boxes stay empty and only
// 继续 remains enabled.
void RegionTreeTest::openingARegionItemLoadsNothing()
{
    QVERIFY(open());
    tabs()->setCurrentIndex(1);
    QTreeWidgetItem *north = tree()->topLevelItem(1);
    QCOMPARE(north->text(0), QStringLiteral("华北"));
    const QPoint at = tree()->visualItemRect(north).center();
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(tabs()->currentIndex(), 0);
    QCOMPARE(panelText("编辑框1"), QString());
    QCOMPARE(panelText("编辑框2"), QString());
    QVERIFY(panelButton("继续")->isEnabled());
    QVERIFY(!panelButton("修改")->isEnabled());
    QVERIFY(!panelButton("删除")->isEnabled());
}

void RegionTreeTest::listRefilledOnEachShowing()
{
    QVERIFY(open());
    // The page has not been shown yet, so the list is still empty.
    QCOMPARE(list()->model()->rowCount(), 0); // filled when the page is shown
    QCOMPARE(list()->viewMode(), QListView::IconMode);
    // The captions are compared exactly, leading spaces included.
    const QStringList captions = {"  地区",    "    客户列表",         "  联系人", "       地址", "   联系电话",
                                  "     手机", "                 备注"};
    QCOMPARE(list()->model()->columnCount(), 7);
    for (int column = 0; column < 7; ++column)
        QCOMPARE(list()->model()->headerData(column, Qt::Horizontal).toString(), captions[column]);

    // After the first showing, every stored customer is listed in record order with an icon,
    // including 丁公司, which has no tree item.
    tabs()->setCurrentIndex(1);
    QStringList shown;
    for (int row = 0; row < list()->model()->rowCount(); ++row) {
        const QModelIndex index = list()->model()->index(row, 0);
        shown << index.data().toString();
        QVERIFY(!index.data(Qt::DecorationRole).value<QIcon>().isNull());
    }
    QStringList stored;
    for (const Customer &c : kCustomers)
        stored << QString::fromUtf8(c.name);
    QCOMPARE(shown, stored);

    // The count does not change until the page is left and shown again; the refill then appends
    // 庚公司 at row 7, after the seven stored customers.
    AddRecords(records::TablePath(), {CustomerValues({"庚公司", "华北", ""})});
    QCOMPARE(list()->model()->rowCount(), stored.size()); // not before the page is shown again
    tabs()->setCurrentIndex(0);
    tabs()->setCurrentIndex(1);
    QCOMPARE(list()->model()->rowCount(), stored.size() + 1);
    QCOMPARE(list()->model()->index(stored.size(), 0).data().toString(), QStringLiteral("庚公司"));
}

void RegionTreeTest::tooltipLineByLine_data()
{
    QTest::addColumn<int>("row");
    // Row 5 is the second 乙公司, yet its tooltip shows index 1, the first one, with the address
    // 北京路2号.
    QTest::addColumn<int>("customer"); // the index in kCustomers of the customer shown
    QTest::newRow("丙公司") << 2 << 2;
    QTest::newRow("first 乙公司") << 1 << 1;
    QTest::newRow("second 乙公司 shows the first") << 5 << 1;
}

void RegionTreeTest::tooltipLineByLine()
{
    QFETCH(int, row);
    QFETCH(int, customer);
    QVERIFY(open());
    tabs()->setCurrentIndex(1);
    QVERIFY(clickListItem(row));

    const QStringList captions = {"客户名：",    "客户地址：",  "联系人：",   "联系电话：", "联系手机：",
                                  "公司电话1：", "公司电话2：", "公司传真：", "网页：",     "电子邮件：：",
                                  "区域：",      "邮政编码：",  "拼音简码：", "备注："};
    const RecordValues values = CustomerValues(kCustomers[customer]);
    const QString text = list()->tooltipText();
    // There is no trailing break: 14 lines are joined by 13 CR LF pairs, and equal counts of CR
    // and LF rule out any bare CR or bare LF.
    QVERIFY(!text.endsWith('\n'));
    const QStringList lines = text.split("\r\n");
    QCOMPARE(lines.size(), 14);
    for (int field = 1; field <= 14; ++field)
        QCOMPARE(lines[field - 1], captions[field - 1] + values[field - 1].toString());
    QCOMPARE(text.count('\n'), 13); // every line break is a CR LF
    QCOMPARE(text.count('\r'), 13);

    // The balloon is still up once the click is over, and comes back whenever the mouse rests on the list.
    QString shown = text;
    // The balloon is expected to show the same text with each CR LF turned into a plain LF.
    shown.replace("\r\n", "\n");
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), shown);
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    // The resting point is 5 pixels in from the viewport's bottom-right corner, so it need not lie
    // over the clicked row, and the balloon still shows the last clicked customer.
    const QPoint restingAt(list()->viewport()->width() - 5, list()->viewport()->height() - 5);
    QHelpEvent rest(QEvent::ToolTip, restingAt, list()->viewport()->mapToGlobal(restingAt));
    QApplication::sendEvent(list()->viewport(), &rest);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), shown);
}

// With no customers the list stays empty, a click leaves the tooltip text empty, a resting mouse
// raises no balloon, and 华北 gets no children.
void RegionTreeTest::emptyCustomerTable()
{
    QVERIFY(open({}));
    tabs()->setCurrentIndex(1);
    QCOMPARE(list()->model()->rowCount(), 0);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(list()->tooltipText(), QString());
    QHelpEvent rest(QEvent::ToolTip, QPoint(20, 20), list()->viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(list()->viewport(), &rest);
    QVERIFY(!QToolTip::isVisible());
    QVERIFY(choosePath({"华北"}));
    QCOMPARE(tree()->topLevelItem(1)->childCount(), 0);
}

// The fill stops at a damaged record with the run-time error; the items added until then stay. The customers
// of 华北 are records 2, 3 and 6, the regions below 南京 records 5 and 7.
void RegionTreeTest::aDamagedRecordKeepsTheItemsBeforeIt_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("field");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QStringList>("kept");
    // Damaging record 6 keeps records 2 and 3; damaging record 3's region keeps only record 2.
    QTest::newRow("customer name") << "khb.edb" << 6 << records::kName << QStringList{"华北"}
                                   << QStringList{"乙公司", "丙公司"};
    QTest::newRow("customer region") << "khb.edb" << 3 << records::kRegion << QStringList{"华北"}
                                     << QStringList{"乙公司"};
    // Damaging record 7, 玄武, keeps only record 5, 鼓楼.
    QTest::newRow("region name") << "qyb.edb" << 7 << regions::kName << QStringList{"华东", "江苏", "南京"}
                                 << QStringList{"鼓楼"};
}

void RegionTreeTest::aDamagedRecordKeepsTheItemsBeforeIt()
{
    QFETCH(QString, table);
    QFETCH(int, record);
    QFETCH(int, field);
    QFETCH(QStringList, path);
    QFETCH(QStringList, kept);
    QVERIFY(open());
    QVERIFY(DamageField(m_program->folder.dataFile(table), record, field));
    RecordStore::instance().CloseTable(m_program->folder.dataFile(table)); // opened anew, it has read nothing before
    RecordStore::instance().OpenTable(m_program->folder.dataFile(table));
    // Only the parents are chosen; the last item is just looked up, so fillChildren is called
    // directly and its exception can be caught here.
    QTreeWidgetItem *parent = path.size() > 1 ? choosePath(path.mid(0, path.size() - 1)) : nullptr;
    QTreeWidgetItem *item = ChildNamed(tree(), parent, path.last());
    QVERIFY(item);
    QVERIFY_THROWS_EXCEPTION(platform::PlatformError, tree()->fillChildren(item));
    QCOMPARE(ChildTexts(item), kept);
}

void RegionTreeTest::listModelPassesTheModelTester()
{
    QVERIFY(open());
    // The tester is attached before the first showing, so it checks the model's signals through
    // both the first fill and the refill.
    QAbstractItemModelTester tester(list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    tabs()->setCurrentIndex(1);
    AddRecords(records::TablePath(), {CustomerValues({"庚公司", "华北", ""})});
    tabs()->setCurrentIndex(0);
    tabs()->setCurrentIndex(1);
    // Seven stored customers plus 庚公司 make eight rows.
    QCOMPARE(list()->model()->rowCount(), int(std::size(kCustomers)) + 1);
}

void RegionTreeTest::levelFilterRebuildsTheRegionBox_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("caption");
    // Each button's caption and the names the region box should then offer: all of them for 全部,
    // otherwise the kRegions names of one level in array order.
    QTest::addColumn<QStringList>("names");
    QTest::newRow("单选框1") << 0 << "全部" << Names();
    QTest::newRow("单选框2") << 1 << "一级" << Names("一级子项");
    QTest::newRow("单选框3") << 2 << "二级" << Names("二级子项");
    QTest::newRow("单选框4") << 3 << "三级" << Names("三级子项");
    QTest::newRow("单选框5") << 4 << "四级" << Names("四级子项");
    QTest::newRow("单选框6") << 5 << "五级" << Names("五级子项");
}

void RegionTreeTest::levelFilterRebuildsTheRegionBox()
{
    QFETCH(int, button);
    QFETCH(QString, caption);
    QFETCH(QStringList, names);
    QVERIFY(open());
    auto *radio = panel()->levelFilter()->findChild<QRadioButton *>(QStringLiteral("单选框%1").arg(button + 1));
    QCOMPARE(radio->text(), caption);
    // The extra item proves that the list is cleared before it is rebuilt, rather than appended
    // to.
    regionBox()->addItem(QStringLiteral("多余")); // whatever the list held goes
    QVERIFY(clickRadio(button));
    QCOMPARE(ItemTexts(regionBox()), names);

    // A region added meanwhile is offered at the next drop-down, which rebuilds the list for the same button.
    AddRecords(regions::TablePath(), {{"上海", "", "二级子项", "华东"}});
    regionBox()->showPopup();
    regionBox()->hidePopup();
    // 上海 is a second-level region, so only 全部 and 二级 offer it, at the end because it is the last
    // record.
    QCOMPARE(ItemTexts(regionBox()), button == 0 || button == 2 ? names + QStringList{"上海"} : names);
}

void RegionTreeTest::choosingARegionAppendsAllNames()
{
    QVERIFY(open());
    QVERIFY(clickRadio(1));
    QCOMPARE(ItemTexts(regionBox()), Names("一级子项"));
    // Enabled explicitly so that the popup can take the click.
    regionBox()->setEnabled(true);
    regionBox()->showPopup();
    QAbstractItemView *view = regionBox()->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    // Row 1 of the first-level list is 华北.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
    QCOMPARE(regionBox()->currentText(), QStringLiteral("华北"));
    // After the choice, the first-level names are followed by every name, so 华北 appears twice.
    QCOMPARE(ItemTexts(regionBox()), Names("一级子项") + Names());

    regionBox()->showPopup(); // the next drop-down rebuilds the list
    QCOMPARE(ItemTexts(regionBox()), Names("一级子项"));
    regionBox()->hidePopup();
    // Closing the popup keeps 华北 as the current text, even though the list was rebuilt.
    QCOMPARE(regionBox()->currentText(), QStringLiteral("华北"));
}


// Every item shows its full name as its tooltip; a region item shows an arrow while it may still get children;
// customer items carry the same icon whether the tree read them or a save added them.
void RegionTreeTest::itemsShowNameArrowAndIcon_data()
{
    QTest::addColumn<QStringList>("path");
    // lastChosen says whether the last item is itself chosen or only looked up after its parents
    // are chosen; arrow is the expected ShowsArrow result.
    QTest::addColumn<bool>("lastChosen");
    QTest::addColumn<bool>("arrow");
    // 华北 has no children before it is chosen, yet it shows the arrow, so its policy must force the
    // indicator.
    QTest::newRow("root not yet chosen") << QStringList{"华北"} << false << true;
    QTest::newRow("root with customers") << QStringList{"华北"} << true << true;
    // Once 西 南 is chosen and finds nothing, the arrow goes.
    QTest::newRow("region with nothing below") << QStringList{"西 南"} << true << false;
    QTest::newRow("fourth level not yet chosen") << QStringList{"华东", "江苏", "南京", "玄武"} << false << true;
    // The fifth-level item shows no arrow even before it is chosen.
    QTest::newRow("fifth level") << QStringList{"华东", "江苏", "南京", "鼓楼", "湖南路"} << false << false;
    QTest::newRow("customer") << QStringList{"华北", "丙公司"} << false << false;
}

void RegionTreeTest::itemsShowNameArrowAndIcon()
{
    QFETCH(QStringList, path);
    QFETCH(bool, lastChosen);
    QVERIFY(open());
    QTreeWidgetItem *parent = path.size() > 1 ? choosePath(path.mid(0, path.size() - 1)) : nullptr;
    QTreeWidgetItem *item = lastChosen ? choosePath(path) : ChildNamed(tree(), parent, path.last());
    QVERIFY(item);
    QTEST(ShowsArrow(item), "arrow");
    // Every item in the tree must show its full text as its tooltip.
    for (QTreeWidgetItem *shown : tree()->itemsInTreeOrder())
        QVERIFY2(ShowsAsWritten(shown->toolTip(0), shown->text(0)), qPrintable(shown->text(0)));

    QTreeWidgetItem *north = choosePath({"华北"});
    // The icon of an item added the way a save adds it must match, pixel for pixel, the 16-pixel
    // icon of a customer the tree read.
    tree()->addCustomerItems(QStringLiteral("华北"), QStringLiteral("新公司")); // as a save adds it
    const QImage read = north->child(0)->icon(0).pixmap(16).toImage();
    QVERIFY(!read.isNull());
    QCOMPARE(ChildNamed(tree(), north, QStringLiteral("新公司"))->icon(0).pixmap(16).toImage(), read);
}

// Opening an item by its arrow chooses it, so that it gets its children.
void RegionTreeTest::openingByTheArrowFills()
{
    QVERIFY(open());
    // Nothing is clicked here; the item is only expanded, and the test then waits for it to become
    // current and be filled with the three 华北 customers.
    QTreeWidgetItem *north = ChildNamed(tree(), nullptr, QStringLiteral("华北"));
    QCOMPARE(north->childCount(), 0);
    tree()->expandItem(north);
    QTRY_COMPARE(tree()->currentItem(), north);
    QCOMPARE(ChildTexts(north), (QStringList{"乙公司", "丙公司", "乙公司"}));
    QVERIFY(north->isExpanded());
}

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(RegionTreeTest)
#include "RegionTreeTest.moc"
