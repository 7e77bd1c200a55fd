// The customer list page and the level filter on a main window over a small data folder: the list refilled on
// each showing with its captions, the tooltip line by line, an empty customer table, the list model under the
// model tester, and the regions the record panel's region box offers for each level button.
#include "app/TabControl.h"
#include "records/editor/LevelFilter.h"
#include "records/model/CustomerTable.h"
#include "records/views/RegionTreeFixture.h"
#include "regions/RegionTable.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHelpEvent>
#include <QRadioButton>
#include <QTest>
#include <QToolTip>

using platform::RecordValues;

class CustomerListTest : public RegionTreeFixture {
    Q_OBJECT
private slots:
    void listRefilledOnEachShowing();
    void tooltipLineByLine_data();
    void tooltipLineByLine();
    void emptyCustomerTable();
    void listModelPassesTheModelTester();
    void aLongListRemovesOnlyTheDeletedCustomer();
    void levelFilterRebuildsTheRegionBox_data();
    void levelFilterRebuildsTheRegionBox();
    void choosingARegionAppendsAllNames();

private:
    bool clickListItem(int row);
    bool clickRadio(int index);
};

bool CustomerListTest::clickListItem(int row)
{
    const QModelIndex index = list()->model()->index(row, 0);
    list()->scrollTo(index);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualRect(index).center());
    return list()->currentIndex() == index;
}

bool CustomerListTest::clickRadio(int index)
{
    auto *button = panel()->levelFilter()->findChild<QRadioButton *>(QStringLiteral("单选框%1").arg(index + 1));
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    return button->isChecked();
}

void CustomerListTest::listRefilledOnEachShowing()
{
    QVERIFY(open());
    QCOMPARE(list()->model()->rowCount(), 0); // filled when the page is shown
    QCOMPARE(list()->viewMode(), QListView::IconMode);
    const QStringList captions = {"  地区",    "    客户列表",         "  联系人", "       地址", "   联系电话",
                                  "     手机", "                 备注"};
    QCOMPARE(list()->model()->columnCount(), 7);
    for (int column = 0; column < 7; ++column)
        QCOMPARE(list()->model()->headerData(column, Qt::Horizontal).toString(), captions[column]);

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

    AddRecords(records::TablePath(), {CustomerValues({"庚公司", "华北", ""})});
    QCOMPARE(list()->model()->rowCount(), stored.size()); // not before the page is shown again
    tabs()->setCurrentIndex(0);
    tabs()->setCurrentIndex(1);
    QCOMPARE(list()->model()->rowCount(), stored.size() + 1);
    QCOMPARE(list()->model()->index(stored.size(), 0).data().toString(), QStringLiteral("庚公司"));
}

void CustomerListTest::tooltipLineByLine_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("customer"); // the index in kCustomers of the customer shown
    QTest::newRow("丙公司") << 2 << 2;
    QTest::newRow("first 乙公司") << 1 << 1;
    QTest::newRow("second 乙公司 shows itself") << 5 << 5;
}

void CustomerListTest::tooltipLineByLine()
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
    QVERIFY(!text.endsWith('\n'));
    const QStringList lines = text.split("\r\n");
    QCOMPARE(lines.size(), 14);
    for (int field = 1; field <= 14; ++field)
        QCOMPARE(lines[field - 1], captions[field - 1] + values[field - 1].toString());
    QCOMPARE(text.count('\n'), 13); // every line break is a CR LF
    QCOMPARE(text.count('\r'), 13);

    // The balloon is still up once the click is over, and comes back whenever the mouse rests on the list.
    QString shown = text;
    shown.replace("\r\n", "\n");
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), shown);
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    const QPoint restingAt(list()->viewport()->width() - 5, list()->viewport()->height() - 5);
    QHelpEvent rest(QEvent::ToolTip, restingAt, list()->viewport()->mapToGlobal(restingAt));
    QApplication::sendEvent(list()->viewport(), &rest);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), shown);
}

void CustomerListTest::emptyCustomerTable()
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

void CustomerListTest::listModelPassesTheModelTester()
{
    QVERIFY(open());
    QAbstractItemModelTester tester(list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    tabs()->setCurrentIndex(1);
    AddRecords(records::TablePath(), {CustomerValues({"庚公司", "华北", ""})});
    tabs()->setCurrentIndex(0);
    tabs()->setCurrentIndex(1);
    QCOMPARE(list()->model()->rowCount(), int(std::size(kCustomers)) + 1);
}

// Six hundred customers, more than the list reads at one go: the list reads only what it shows, so the row of a
// deleted customer whose name was never read is found by its id; a namesake before it stays, and so do customers
// added after the list was filled.
void CustomerListTest::aLongListRemovesOnlyTheDeletedCustomer()
{
    QList<RecordValues> customers = NumberedCustomers(600, "华北");
    customers[551][records::kName - 1] = QStringLiteral("客户550");
    QVERIFY(open(customers));
    QAbstractItemModelTester tester(list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    tabs()->setCurrentIndex(1);
    QCOMPARE(list()->model()->rowCount(), 600);
    AddRecords(records::TablePath(), {CustomerValues({"新客户", "华北", ""})});
    const records::CustomerId added = records::CustomerRecords::IdAt(601);

    const records::CustomerId first550 = records::CustomerRecords::IdAt(551);
    const records::CustomerId second550 = records::CustomerRecords::IdAt(552);
    const records::LoadedCustomer loaded =
        records::LoadedCustomer::Of(second550, records::CustomerRecords::Read(second550));
    QCOMPARE(records::CustomerRecords::Delete(loaded), records::WriteOutcome::Written);
    for (records::CustomerId id : {second550, second550, added}) // once only; the added one is still stored
        list()->removeCustomer(id);

    QCOMPARE(list()->model()->rowCount(), 599);
    QStringList around;
    for (int row = 549; row <= 551; ++row)
        around << list()->model()->index(row, 0).data().toString();
    QCOMPARE(around, QStringList({"客户549", "客户550", "客户552"}));
    QCOMPARE(list()->model()->index(550, 0).data(Qt::UserRole).toLongLong(), first550);
    QVERIFY(clickListItem(598));
    QVERIFY(list()->tooltipText().startsWith(QStringLiteral("客户名：客户599\r\n")));
    QVERIFY(clickListItem(550));
    QVERIFY(list()->tooltipText().contains(QStringLiteral("\r\n联系人：联系人550\r\n")));
}

void CustomerListTest::levelFilterRebuildsTheRegionBox_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("单选框1") << 0 << "全部" << Names();
    QTest::newRow("单选框2") << 1 << "一级" << Names("一级子项");
    QTest::newRow("单选框3") << 2 << "二级" << Names("二级子项");
    QTest::newRow("单选框4") << 3 << "三级" << Names("三级子项");
    QTest::newRow("单选框5") << 4 << "四级" << Names("四级子项");
    QTest::newRow("单选框6") << 5 << "五级" << Names("五级子项");
}

void CustomerListTest::levelFilterRebuildsTheRegionBox()
{
    QFETCH(int, button);
    QFETCH(QString, caption);
    QFETCH(QStringList, names);
    QVERIFY(open());
    auto *radio = panel()->levelFilter()->findChild<QRadioButton *>(QStringLiteral("单选框%1").arg(button + 1));
    QCOMPARE(radio->text(), caption);
    regionBox()->addItem(QStringLiteral("多余")); // whatever the list held goes
    QVERIFY(clickRadio(button));
    QCOMPARE(ItemTexts(regionBox()), names);

    // A region added meanwhile is offered at the next drop-down, which rebuilds the list for the same button.
    AddRecords(regions::TablePath(), {{"上海", "", "二级子项", "华东"}});
    regionBox()->showPopup();
    regionBox()->hidePopup();
    QCOMPARE(ItemTexts(regionBox()), button == 0 || button == 2 ? names + QStringList{"上海"} : names);
}

void CustomerListTest::choosingARegionAppendsAllNames()
{
    QVERIFY(open());
    QVERIFY(clickRadio(1));
    QCOMPARE(ItemTexts(regionBox()), Names("一级子项"));
    regionBox()->setEnabled(true);
    regionBox()->showPopup();
    QAbstractItemView *view = regionBox()->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
    QCOMPARE(regionBox()->currentText(), QStringLiteral("华北"));
    QCOMPARE(ItemTexts(regionBox()), Names("一级子项") + Names());

    regionBox()->showPopup(); // the next drop-down rebuilds the list
    QCOMPARE(ItemTexts(regionBox()), Names("一级子项"));
    regionBox()->hidePopup();
    QCOMPARE(regionBox()->currentText(), QStringLiteral("华北"));
}

QTEST_MAIN(CustomerListTest)
#include "CustomerListTest.moc"
