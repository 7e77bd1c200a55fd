// The region tree on a main window over a small data folder: the first-level roots, which children an item
// gets when it is chosen or opened by its arrow, what opening an item loads, the fill stopped by a damaged
// record, and each item's tooltip, arrow and icon. The list page and the level filter are in CustomerListTest.
#include "app/TabControl.h"
#include "platform/store/api/RecordStore.h"
#include "records/model/CustomerTable.h"
#include "records/views/RegionTreeFixture.h"
#include "regions/RegionTable.h"
#include "support/ControlChecks.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using platform::RecordStore;
using platform::RecordValues;

namespace {

// What the tree draws before an item's text: an expand arrow, or nothing.
bool ShowsArrow(const QTreeWidgetItem *item)
{
    return item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator ||
           (item->childIndicatorPolicy() == QTreeWidgetItem::DontShowIndicatorWhenChildless && item->childCount() > 0);
}

} // namespace

class RegionTreeTest : public RegionTreeFixture {
    Q_OBJECT
private slots:
    void rootsAreTheFirstLevelRegions();
    void choosingFillsOnce_data();
    void choosingFillsOnce();
    void secondChoiceAddsNothing();
    void fifthLevelCustomersOnlyInTheList();
    void openingACustomer_data();
    void openingACustomer();
    void openingARegionItemLoadsNothing();
    void aDamagedRecordKeepsTheItemsBeforeIt_data();
    void aDamagedRecordKeepsTheItemsBeforeIt();
    void itemsShowNameArrowAndIcon_data();
    void itemsShowNameArrowAndIcon();
    void openingByTheArrowFills();
    void regionCustomersComeInBatches();

private:
    QString panelText(const char *name) const
    {
        return panel()->findChild<QLineEdit *>(QString::fromUtf8(name))->text();
    }
    QPushButton *panelButton(const char *caption) const
    {
        for (QPushButton *b : panel()->findChildren<QPushButton *>())
            if (b->text() == QString::fromUtf8(caption))
                return b;
        return nullptr;
    }
};

void RegionTreeTest::rootsAreTheFirstLevelRegions()
{
    QVERIFY(open());
    QStringList roots;
    for (int i = 0; i < tree()->topLevelItemCount(); ++i)
        roots << tree()->topLevelItem(i)->text(0);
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
    QTest::addColumn<bool>("customers"); // the children are customer items, with the customer picture
    QTest::newRow("sub-regions hide the region's own customers") << QStringList{"华东"} << QStringList{"江苏"} << false;
    QTest::newRow("customers in record order, stored spaces removed")
        << QStringList{"华北"} << QStringList{"乙公司", "丙公司", "乙公司"} << true;
    QTest::newRow("stored parent with spaces matches") << QStringList{"华中"} << QStringList{"湖北"} << false;
    QTest::newRow("a name with a space gets no children") << QStringList{"西 南"} << QStringList{} << false;
    QTest::newRow("level 3 with sub-regions")
        << QStringList{"华东", "江苏", "南京"} << QStringList{"鼓楼", "玄武"} << false;
    QTest::newRow("level 4 lists its customers")
        << QStringList{"华东", "江苏", "南京", "玄武"} << QStringList{"戊公司"} << true;
    QTest::newRow("level 4 with a level-5 sub-region")
        << QStringList{"华东", "江苏", "南京", "鼓楼"} << QStringList{"湖南路"} << false;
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
    QCOMPARE(RegionTree::levelOf(item), path.size());
    QCOMPARE(ChildTexts(item), children);
    for (int i = 0; i < item->childCount(); ++i)
        QCOMPARE(!item->child(i)->icon(0).isNull(), customers);
}

void RegionTreeTest::secondChoiceAddsNothing()
{
    QVERIFY(open());
    QTreeWidgetItem *north = choosePath({"华北"});
    QVERIFY(north);
    QCOMPARE(north->childCount(), 3);
    // A customer stored without the record panel's save reaches no tree item by a second choice.
    AddRecords(records::TablePath(), {CustomerValues({"庚公司", "华北", ""})});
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
    for (QTreeWidgetItem *item : tree()->itemsInTreeOrder())
        texts << item->text(0);
    QVERIFY(!texts.contains("丁公司"));
    QVERIFY(texts.contains("戊公司"));

    tabs()->setCurrentIndex(1);
    QCOMPARE(list()->model()->index(3, 0).data().toString(), QStringLiteral("丁公司"));
}

// Namesakes open each as itself.
void RegionTreeTest::openingACustomer_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("address");
    QTest::newRow("first 乙公司") << 0 << 2 << "北京路2号";
    QTest::newRow("second 乙公司") << 2 << 6 << "石家庄路6号";
}

void RegionTreeTest::openingACustomer()
{
    QFETCH(int, item);
    QVERIFY(open());
    QTreeWidgetItem *north = choosePath({"华北"});
    QVERIFY(north);
    tree()->expandItem(north);
    tabs()->setCurrentIndex(1);
    QTreeWidgetItem *customer = north->child(item);
    QCOMPARE(customer->text(0), QStringLiteral("乙公司"));

    const QPoint at = tree()->visualItemRect(customer).center();
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(tabs()->currentIndex(), 0);
    QCOMPARE(panelText("编辑框1"), QStringLiteral("乙公司"));
    QTEST(panelText("编辑框2"), "address");
    QTEST(RecordStore::instance().RecordNumber(), "record");
    QVERIFY(panelButton("继续")->isEnabled());
    QVERIFY(panelButton("修改")->isEnabled());
    QVERIFY(panelButton("删除")->isEnabled());
}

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

// The fill stops at a damaged record with the run-time error; the items added until then stay. The customers
// of 华北 are records 2, 3 and 6, the regions below 南京 records 5 and 7.
void RegionTreeTest::aDamagedRecordKeepsTheItemsBeforeIt_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("field");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("customer name") << "khb.edb" << 6 << records::kName << QStringList{"华北"}
                                   << QStringList{"乙公司", "丙公司"};
    QTest::newRow("customer region") << "khb.edb" << 3 << records::kRegion << QStringList{"华北"}
                                     << QStringList{"乙公司"};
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
    QTreeWidgetItem *parent = path.size() > 1 ? choosePath(path.mid(0, path.size() - 1)) : nullptr;
    QTreeWidgetItem *item = ChildNamed(tree(), parent, path.last());
    QVERIFY(item);
    QVERIFY_THROWS_EXCEPTION(platform::PlatformError, tree()->fillChildren(item));
    QCOMPARE(ChildTexts(item), kept);
}

// Every item shows its full name as its tooltip; a region item shows an arrow while it may still get children;
// customer items carry the same icon whether the tree read them or a save added them.
void RegionTreeTest::itemsShowNameArrowAndIcon_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<bool>("lastChosen");
    QTest::addColumn<bool>("arrow");
    QTest::newRow("root not yet chosen") << QStringList{"华北"} << false << true;
    QTest::newRow("root with customers") << QStringList{"华北"} << true << true;
    QTest::newRow("region with nothing below") << QStringList{"西 南"} << true << false;
    QTest::newRow("fourth level not yet chosen") << QStringList{"华东", "江苏", "南京", "玄武"} << false << true;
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
    for (QTreeWidgetItem *shown : tree()->itemsInTreeOrder())
        QVERIFY2(ShowsAsWritten(shown->toolTip(0), shown->text(0)), qPrintable(shown->text(0)));

    QTreeWidgetItem *north = choosePath({"华北"});
    tree()->addCustomerItems(QStringLiteral("华北"), QStringLiteral("新公司"), 99); // as a save adds it
    const QImage read = north->child(0)->icon(0).pixmap(16).toImage();
    QVERIFY(!read.isNull());
    QCOMPARE(ChildNamed(tree(), north, QStringLiteral("新公司"))->icon(0).pixmap(16).toImage(), read);
}

// Opening an item by its arrow chooses it, so that it gets its children.
void RegionTreeTest::openingByTheArrowFills()
{
    QVERIFY(open());
    QTreeWidgetItem *north = ChildNamed(tree(), nullptr, QStringLiteral("华北"));
    QCOMPARE(north->childCount(), 0);
    tree()->expandItem(north);
    QTRY_COMPARE(tree()->currentItem(), north);
    QCOMPARE(ChildTexts(north), (QStringList{"乙公司", "丙公司", "乙公司"}));
    QVERIFY(north->isExpanded());
}

// Five hundred customers in one region: the first batch at once, the next ones as the tree scrolls down to the
// last customer read, each walking on after that customer even when it was deleted meanwhile; a customer saved
// meanwhile shows once, at the end.
void RegionTreeTest::regionCustomersComeInBatches()
{
    QVERIFY(open(NumberedCustomers(500, "华北")));
    QTreeWidgetItem *item = choosePath({"华北"});
    QVERIFY(item);
    QCOMPARE(item->childCount(), RegionTree::kBatchSize);
    QVERIFY(RegionTree::canFetchMore(item));
    tree()->expandItem(item);
    QApplication::processEvents();
    QCOMPARE(item->childCount(), RegionTree::kBatchSize); // the last one read is not in sight yet

    const records::CustomerId lastRead = RegionTree::customerOf(item->child(item->childCount() - 1));
    const QList<RecordValues> one = {CustomerValues({"新客户", "华北", ""})};
    AddRecords(records::TablePath(), one);
    tree()->addCustomerItems("华北", "新客户", records::CustomerRecords::IdAt(501));
    const records::LoadedCustomer loaded =
        records::LoadedCustomer::Of(lastRead, records::CustomerRecords::Read(lastRead));
    QCOMPARE(records::CustomerRecords::Delete(loaded), records::WriteOutcome::Written);
    tree()->removeCustomerItems(lastRead);

    for (int pass = 0; pass < 10 && RegionTree::canFetchMore(item); ++pass) {
        tree()->verticalScrollBar()->setValue(tree()->verticalScrollBar()->maximum());
        QApplication::processEvents();
    }
    QVERIFY(!RegionTree::canFetchMore(item));
    QStringList expected;
    for (int n = 0; n < 500; ++n)
        if (n != RegionTree::kBatchSize - 1)
            expected << QStringLiteral("客户%1").arg(n);
    expected << "新客户";
    QCOMPARE(ChildTexts(item), expected);
}

QTEST_MAIN(RegionTreeTest)
#include "RegionTreeTest.moc"
