// The region window beside a main window: deleting and modifying the region loaded from a list, with what
// reaches the lists, the parent boxes and the main window's region box and region tree, and closing the window,
// which closes the region table. What reached the region table is read back from the file.
#include "RegionEntryFixture.h"
#include "platform/store/api/RecordStore.h"
#include "platform/text/ShortCode.h"
#include "platform/widgets/MessageBoxes.h"
#include "records/editor/LevelFilter.h"
#include "regions/RegionTable.h"

#include <QRadioButton>
#include <QTest>

using platform::RecordStore;
using regions::RegionRecord;

namespace {

// The exact question the window must ask before deleting; any other wording fails the delete test.
const QString kDeleteQuestion = QStringLiteral("你确信要删除吗？");

} // namespace

// QtTest runs each private slot as one test, with the fixture's init() before it and cleanup()
// after it. Every slot here opens its own main window and region window through open(), and ends
// with a check that each scripted message box answer was asked for.
class RegionEntryChangeTest : public RegionEntryFixture {
    Q_OBJECT
private slots:
    void deleteRemovesTheRegionButNotItsChildren_data();
    void deleteRemovesTheRegionButNotItsChildren();
    void deleteCancelledOrWithoutName();
    void deleteAndModifyActOnTheLoadedRecord_data();
    void deleteAndModifyActOnTheLoadedRecord();
    void renamingAFirstLevelRegion();
    void modifyMovesUnderAnotherParent();
    void closingClosesTheRegionTable();
};

// Each row gives the list a region is clicked in and the region's name. The level-5 row covers a
// name that no parent box offers, because the parent boxes only go up to level-4 names.
void RegionEntryChangeTest::deleteRemovesTheRegionButNotItsChildren_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("name");
    QTest::newRow("first region of level 1, with level-2 children") << 1 << "华东";
    QTest::newRow("first region of level 2, with children") << 2 << "江苏";
    QTest::newRow("last region of level 2") << 2 << "河北";
    QTest::newRow("level 4") << 4 << "鼓楼";
    QTest::newRow("level 5: in no parent box") << 5 << "湖南路";
}

// The expected table is kRegions minus the clicked name, in the same order. So deleting 华东 leaves
// 江苏 and 浙江 stored with parent 华东. The lists and the main window's region box are captured first,
// so the only change expected is the removal of that name.
void RegionEntryChangeTest::deleteRemovesTheRegionButNotItsChildren()
{
    QFETCH(int, level);
    QFETCH(QString, name);
    open(QList<RegionRecord>(std::begin(kRegions), std::end(kRegions)));
    const QStringList roots = RootTexts(tree());
    QList<RegionRecord> expected;
    for (const RegionRecord &r : kRegions)
        if (r.name != name)
            expected << r;
    // Indexed by level, 1 to 5; element 0 stays unused so that k matches the list number.
    QStringList lists[6];
    for (int k = 1; k <= 5; ++k)
        lists[k] = ItemTexts(list(k));
    QStringList regionBoxExpected = ItemTexts(regionBox());
    regionBoxExpected.removeAll(name);

    QVERIFY(clickItem(level, name));
    // The answer is queued before the click because the question is asked while the click is
    // handled. OK lets the delete go through.
    m_program->messages.answer(platform::AnswerOk);
    QTest::mouseClick(button("按钮2"), Qt::LeftButton);

    QCOMPARE(m_program->messages.shown.size(), 1);
    QCOMPARE(m_program->messages.shown[0].text, kDeleteQuestion);
    QCOMPARE(m_program->messages.shown[0].title, QStringLiteral("询问"));
    QCOMPARE(m_program->messages.shown[0].flags, platform::MbOkCancel | platform::MbInformation);
    const QList<RegionRecord> stored = StoredRegions();
    QCOMPARE(stored.size(), expected.size());
    for (int i = 0; i < stored.size(); ++i)
        QVERIFY2(Same(stored[i], expected[i]), qPrintable(stored[i].name)); // children still name the parent
    for (int k = 1; k <= 5; ++k) {
        QStringList remaining = lists[k];
        if (k == level)
            remaining.removeAll(name);
        QCOMPARE(ItemTexts(list(k)), remaining);
    }
    // Each parent box mirrors the list one level up, so deleting 江苏 also drops it from
    // parentBox(3), the box named 组合框2.
    for (int k = 2; k <= 5; ++k)
        QCOMPARE(ItemTexts(parentBox(k)), ItemTexts(list(k - 1)));
    QCOMPARE(ItemTexts(regionBox()), regionBoxExpected);
    QCOMPARE(RootTexts(tree()), roots); // the tree is not touched
    // After a delete the entry is emptied, and the delete and modify buttons 按钮2 and 按钮4 stay
    // disabled until another region is loaded.
    QCOMPARE(nameBox()->text(), QString());
    QCOMPARE(codeLabel()->text(), QString());
    for (QComboBox *box : {levelBox(), parentBox(2), parentBox(3), parentBox(4), parentBox(5)})
        QCOMPARE(box->currentText(), QString());
    QVERIFY(!button("按钮2")->isEnabled());
    QVERIFY(!button("按钮4")->isEnabled());
}

// First a Cancel on the question, then a delete with the name cleared; neither changes what the
// table holds.
void RegionEntryChangeTest::deleteCancelledOrWithoutName()
{
    open(QList<RegionRecord>(std::begin(kRegions), std::end(kRegions)));
    const QStringList names = StoredNames();

    QVERIFY(clickItem(2, "浙江"));
    m_program->messages.answer(platform::AnswerCancel);
    QTest::mouseClick(button("按钮2"), Qt::LeftButton);
    QCOMPARE(m_program->messages.shown.size(), 1);
    QCOMPARE(StoredNames(), names);
    QCOMPARE(ItemTexts(list(2)), QStringList({"江苏", "浙江", "河北"}));
    QCOMPARE(nameBox()->text(), QStringLiteral("浙江"));
    QVERIFY(!button("按钮2")->isEnabled()); // also after Cancel
    QVERIFY(!button("按钮4")->isEnabled());

    // Clicking again reloads 浙江 and enables the buttons that Cancel disabled.
    QVERIFY(clickItem(2, "浙江"));
    nameBox()->clear();
    // With an empty name the delete asks nothing and changes nothing, so no answer is queued. The
    // count of 1 is the earlier Cancel question.
    QTest::mouseClick(button("按钮2"), Qt::LeftButton);
    QCOMPARE(m_program->messages.shown.size(), 1); // no question
    QCOMPARE(StoredNames(), names);
    QVERIFY(button("按钮2")->isEnabled());
}

void RegionEntryChangeTest::deleteAndModifyActOnTheLoadedRecord_data()
{
    QTest::addColumn<bool>("modify");
    QTest::newRow("delete") << false;
    QTest::newRow("modify") << true;
}

// Other windows read the region table between the click and the button: the main window's level filter walks
// the whole table and the tree reads it too. The loaded record is still the one acted on.
void RegionEntryChangeTest::deleteAndModifyActOnTheLoadedRecord()
{
    QFETCH(bool, modify);
    open(QList<RegionRecord>(std::begin(kRegions), std::end(kRegions)));
    QVERIFY(clickItem(2, "江苏"));
    // Clicking the 单选框3 radio button and opening the 华北 root both make the main window read the
    // region table while 江苏 is loaded.
    QTest::mouseClick(panel()->levelFilter()->findChild<QRadioButton *>(QStringLiteral("单选框3")), Qt::LeftButton);
    QVERIFY(openPath({"华北"}));

    // Index 1 of kRegions is 江苏, the record clicked. The expected list is built from the whole
    // array, so any other record changed or removed shows.
    QList<RegionRecord> expected(std::begin(kRegions), std::end(kRegions));
    if (modify) {
        nameBox()->setText(QStringLiteral("苏南"));
        QTest::mouseClick(button("按钮4"), Qt::LeftButton);
        // A modify replaces the name, recomputes the short code from the new name, and keeps level
        // 二级子项 and parent 华东.
        expected[1] = {"苏南", platform::MakeShortCode(QStringLiteral("苏南")), "二级子项", "华东"};
    } else {
        m_program->messages.answer(platform::AnswerOk);
        QTest::mouseClick(button("按钮2"), Qt::LeftButton);
        expected.removeAt(1);
    }
    const QList<RegionRecord> stored = StoredRegions();
    QCOMPARE(stored.size(), expected.size());
    for (int i = 0; i < stored.size(); ++i)
        QVERIFY2(Same(stored[i], expected[i]), qPrintable(stored[i].name));
}

// Renaming 华东 to 东部 changes only its record and the level-1 list. The renamed item moves to the
// end of that list, while its children, the level-2 parent box, the region box and the tree keep
// the old name.
void RegionEntryChangeTest::renamingAFirstLevelRegion()
{
    open(QList<RegionRecord>(std::begin(kRegions), std::end(kRegions)));
    const QStringList regionBoxBefore = ItemTexts(regionBox());
    const QStringList rootsBefore = RootTexts(tree());
    QVERIFY(clickItem(1, "华东"));
    nameBox()->setText(QStringLiteral("东部"));
    QTest::mouseClick(button("按钮4"), Qt::LeftButton);

    QVERIFY(m_program->messages.shown.isEmpty());
    const QList<RegionRecord> stored = StoredRegions();
    QVERIFY(Same(stored[0], {"东部", platform::MakeShortCode(QStringLiteral("东部")), "一级子项", ""}));
    QCOMPARE(stored[1].parent, QStringLiteral("华东")); // the child keeps the old name
    QCOMPARE(ItemTexts(list(1)), QStringList({"华北", "东部"}));
    QCOMPARE(ItemTexts(list(2)), QStringList({"江苏", "浙江", "河北"}));
    QCOMPARE(ItemTexts(parentBox(2)), QStringList({"华东", "华北"})); // still offers the old name
    QCOMPARE(ItemTexts(regionBox()), regionBoxBefore);
    QCOMPARE(RootTexts(tree()), rootsBefore);
    QCOMPARE(nameBox()->text(), QString());
    QCOMPARE(codeLabel()->text(), QString());
    for (QComboBox *box : {levelBox(), parentBox(2), parentBox(3), parentBox(4), parentBox(5)})
        QCOMPARE(box->currentText(), QString());
    QVERIFY(!button("按钮2")->isEnabled());
    QVERIFY(!button("按钮4")->isEnabled());
}

// Moving 南京 from 江苏 to 河北 keeps its name, code and level. Its child 鼓楼, at index 5, still names 南京
// as parent.
void RegionEntryChangeTest::modifyMovesUnderAnotherParent()
{
    open(QList<RegionRecord>(std::begin(kRegions), std::end(kRegions)));
    QVERIFY(clickItem(3, "南京"));
    QCOMPARE(parentBox(3)->currentText(), QStringLiteral("江苏"));
    QVERIFY(choose(parentBox(3), QStringLiteral("河北")));
    QTest::mouseClick(button("按钮4"), Qt::LeftButton);

    const QList<RegionRecord> stored = StoredRegions();
    QVERIFY(Same(stored[3], {"南京", "nj", "三级子项", "河北"}));
    QCOMPARE(stored[5].parent, QStringLiteral("南京"));
    // The modified item moves to the end of the level-3 list, but the level-4 parent box keeps its
    // order.
    QCOMPARE(ItemTexts(list(3)), QStringList({"苏州", "南京"}));
    QCOMPARE(ItemTexts(parentBox(4)), QStringList({"南京", "苏州"}));
}

void RegionEntryChangeTest::closingClosesTheRegionTable()
{
    open(QList<RegionRecord>(std::begin(kRegions), std::end(kRegions)));
    // 按钮3 closes the window. QTRY_VERIFY keeps processing events until the QPointer reads null,
    // since the window may be destroyed only once control returns to the event loop.
    QTest::mouseClick(button("按钮3"), Qt::LeftButton);
    QTRY_VERIFY(!m_window);
    QVERIFY(!RecordStore::instance().IsOpen(regions::TablePath()));

    // The main window's views open it again when they read it.
    QTreeWidgetItem *east = openPath({"华东"});
    QVERIFY(east);
    QCOMPARE(ChildTexts(east), QStringList({"江苏", "浙江"}));
    QTest::mouseClick(panel()->levelFilter()->findChild<QRadioButton *>(QStringLiteral("单选框2")), Qt::LeftButton);
    // After 单选框2 the region box holds exactly the two level-1 names, read from the reopened table.
    QCOMPARE(ItemTexts(regionBox()), QStringList({"华东", "华北"}));
}

QTEST_MAIN(RegionEntryChangeTest)
#include "RegionEntryChangeTest.moc"
