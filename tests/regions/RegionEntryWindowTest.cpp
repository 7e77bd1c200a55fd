// The region window beside a main window, driven through its lists, boxes and buttons: the filling, the level
// choice, loading a region, and saving with its refusals, with what a save brings to the main window's region
// box and region tree. What reached the region table is read back from the file.
#include "RegionEntryFixture.h"
#include "app/StatusBar.h"
#include "platform/store/api/RecordStore.h"
#include "platform/text/ShortCode.h"
#include "platform/widgets/MessageBoxes.h"
#include "regions/RegionTable.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolBar>

using platform::RecordStore;
using regions::RegionRecord;

namespace {

// Shown when the name is already in the table, at any level.
const QString kExists = QStringLiteral("记录已经存在？");
// Shown when a level below the first is saved with no parent.
const QString kNoParent = QStringLiteral("你必须选择所属区域。");

} // namespace

// QtTest runs each private slot with the fixture's init() before and cleanup() after. Each _data
// slot feeds rows to the slot of the same name without the suffix.
class RegionEntryWindowTest : public RegionEntryFixture {
    Q_OBJECT
private slots:
    void fillsListsAndBoxesInRecordOrder();
    void emptyTable();
    void menuAndToolbarOpenIndependentWindows();
    void levelChoiceEnablesOnlyTheParentBox_data();
    void levelChoiceEnablesOnlyTheParentBox();
    void loadingARegion_data();
    void loadingARegion();
    void saveLandsWhereItsLevelSays_data();
    void saveLandsWhereItsLevelSays();
    void saveRefusals_data();
    void saveRefusals();
    void enterInTheLevelBoxSaves();
};

// With all nine records loaded, each list holds its level's names in record order, not sorted.
// Each parent box repeats the list one level up. The window is frameless, top-level and not modal.
// Save, 按钮1, is enabled, while delete 按钮2 and modify 按钮4 are not.
void RegionEntryWindowTest::fillsListsAndBoxesInRecordOrder()
{
    open(QList<RegionRecord>(std::begin(kRegions), std::end(kRegions)));

    QCOMPARE(m_window->windowTitle(), QStringLiteral("区域录入"));
    QCOMPARE(m_window->size(), QSize(713, 401));
    QCOMPARE(m_window->pos(), QPoint(50, 50));
    QVERIFY(m_window->windowFlags() & Qt::FramelessWindowHint); // the skin draws the frame
    QVERIFY(!m_window->parentWidget());
    QVERIFY(!m_window->isModal());

    QCOMPARE(ItemTexts(list(1)), QStringList({"华东", "华北"}));
    QCOMPARE(ItemTexts(list(2)), QStringList({"江苏", "浙江", "河北"}));
    QCOMPARE(ItemTexts(list(3)), QStringList({"南京", "苏州"}));
    QCOMPARE(ItemTexts(list(4)), QStringList({"鼓楼"}));
    QCOMPARE(ItemTexts(list(5)), QStringList({"湖南路"}));
    QCOMPARE(ItemTexts(parentBox(2)), ItemTexts(list(1)));
    QCOMPARE(ItemTexts(parentBox(3)), ItemTexts(list(2)));
    QCOMPARE(ItemTexts(parentBox(4)), ItemTexts(list(3)));
    QCOMPARE(ItemTexts(parentBox(5)), ItemTexts(list(4)));
    QCOMPARE(ItemTexts(levelBox()), regions::LevelNames());
    for (QComboBox *box : {levelBox(), parentBox(2), parentBox(3), parentBox(4), parentBox(5)}) {
        QVERIFY(box->isEditable());
        QCOMPARE(box->currentText(), QString()); // nothing is chosen for the operator
    }
    QVERIFY(!button("按钮2")->isEnabled());
    QVERIFY(!button("按钮4")->isEnabled());
    QVERIFY(button("按钮1")->isEnabled());
    // The shared store keeps the table open while the window is open; closingClosesTheRegionTable
    // checks the reverse.
    QVERIFY(RecordStore::instance().IsOpen(regions::TablePath()));

    TypeText(nameBox(), QStringLiteral("北京"));
    // The short-code label follows the typed name.
    QCOMPARE(codeLabel()->text(), platform::MakeShortCode(QStringLiteral("北京")));
}

// With no records every list and parent box is empty, so a level-2 region can only be refused for
// its missing parent.
void RegionEntryWindowTest::emptyTable()
{
    open({});
    for (int level = 1; level <= 5; ++level)
        QCOMPARE(list(level)->count(), 0);
    for (int level = 2; level <= 5; ++level) {
        QCOMPARE(parentBox(level)->count(), 0);
        QCOMPARE(parentBox(level)->currentText(), QString());
    }

    // QString() as parent skips the parent box, which has nothing to offer anyway.
    QVERIFY(enter(QStringLiteral("江苏"), 2, QString()));
    m_program->messages.answer(platform::AnswerOk);
    QTest::mouseClick(button("按钮1"), Qt::LeftButton);
    QCOMPARE(m_program->messages.shown.size(), 1);
    QCOMPARE(m_program->messages.shown[0].text, kNoParent);
    QCOMPARE(m_program->messages.shown[0].title, QStringLiteral("信息提示"));
    QCOMPARE(m_program->messages.shown[0].flags, platform::MbOk | platform::MbQuestion);
    QVERIFY(StoredRegions().isEmpty());
    QCOMPARE(nameBox()->text(), QStringLiteral("江苏"));

    // The first region saved reaches the empty parent box without becoming its text: the next second-level
    // region still needs its parent chosen.
    nameBox()->clear();
    // The refused name is still in the box, so it is cleared before 华东 is typed at level 1, which
    // needs no parent.
    QVERIFY(enter(QStringLiteral("华东"), 1, QString()));
    QTest::mouseClick(button("按钮1"), Qt::LeftButton);
    QCOMPARE(ItemTexts(parentBox(2)), QStringList({"华东"}));
    QCOMPARE(parentBox(2)->currentText(), QString());
    // The save gives the main window's region box no current text either.
    QCOMPARE(regionBox()->currentText(), QString());
}

void RegionEntryWindowTest::menuAndToolbarOpenIndependentWindows()
{
    // Without open() there is no m_window. The windows are found among the application's top-level
    // widgets, which shows that the menu and the toolbar each open a new window instead of reusing
    // one.
    AddRegions({kRegions[0]});
    m_main = OpenMainWindow();
    QAction *menuItem = m_main->findChild<QAction *>(QStringLiteral("&Q.添加区域"));
    QVERIFY(menuItem);
    menuItem->trigger();
    auto windows = m_main->findChildren<RegionEntryWindow *>();
    QVERIFY(windows.isEmpty()); // no child of the main window
    QList<RegionEntryWindow *> opened;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *region = qobject_cast<RegionEntryWindow *>(w); region && region->isVisible())
            opened << region;
    QCOMPARE(opened.size(), 1);
    QVERIFY(!opened[0]->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    // The menu writes the start of the operation into part 3 of the status bar.
    QCOMPARE(Child<StatusBar>(m_main, "状态条1")->partText(3), QStringLiteral("启动了添加区域项"));

    // Another text is set first, so the check after the toolbar click shows that the toolbar left
    // part 3 alone.
    m_main->setOperationText(QStringLiteral("别的操作"));
    auto *bar = m_main->findChild<QToolBar *>(QStringLiteral("工具条1"));
    // The third toolbar action is the region entry one, as its tooltip confirms.
    QAction *toolbarButton = bar->actions().at(2);
    QCOMPARE(toolbarButton->toolTip(), QStringLiteral("添加区域"));
    QTest::mouseClick(bar->widgetForAction(toolbarButton), Qt::LeftButton);
    int visible = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        visible += qobject_cast<RegionEntryWindow *>(w) && w->isVisible();
    QCOMPARE(visible, 2);
    // The toolbar writes nothing.
    QCOMPARE(Child<StatusBar>(m_main, "状态条1")->partText(3), QStringLiteral("别的操作"));
}

void RegionEntryWindowTest::levelChoiceEnablesOnlyTheParentBox_data()
{
    QTest::addColumn<int>("level");
    // Choosing level 1 enables none of the parent boxes; 0 is used because it equals no k in 2 to
    // 5.
    QTest::addColumn<int>("enabledBox"); // the level whose parent box is enabled, 0 for none
    QTest::newRow("一级子项: none") << 1 << 0;
    QTest::newRow("二级子项: 组合框5") << 2 << 2;
    QTest::newRow("三级子项: 组合框2") << 3 << 3;
    QTest::newRow("四级子项: 组合框3") << 4 << 4;
    QTest::newRow("五级子项: 组合框4") << 5 << 5;
}

void RegionEntryWindowTest::levelChoiceEnablesOnlyTheParentBox()
{
    QFETCH(int, level);
    QFETCH(int, enabledBox);
    open(QList<RegionRecord>(std::begin(kRegions), std::end(kRegions)));
    // Every parent box first gets a text, taken from its first item, so the clearing done by the
    // level choice can be seen.
    for (int k = 2; k <= 5; ++k)
        QVERIFY(choose(parentBox(k), parentBox(k)->itemText(0)));

    QVERIFY(chooseLevel(level));
    for (int k = 2; k <= 5; ++k) {
        // Only the box for the chosen level is enabled, and every box, enabled or not, loses its
        // text.
        QCOMPARE(parentBox(k)->isEnabled(), k == enabledBox);
        QCOMPARE(parentBox(k)->currentText(), QString());
    }
}

void RegionEntryWindowTest::loadingARegion_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    // Rows cover each level, including a region that is not first in its list. One row has a
    // parent box whose name carries a different number from the level, 组合框3 for level 4.
    QTest::newRow("level 1") << 1 << "华北"
                             << "";
    QTest::newRow("level 2") << 2 << "河北"
                             << "华北";
    QTest::newRow("level 3, not the first") << 3 << "苏州"
                                            << "江苏";
    QTest::newRow("level 4 with its level-3 parent in 组合框3") << 4 << "鼓楼"
                                                                << "南京";
    QTest::newRow("level 5") << 5 << "湖南路"
                             << "鼓楼";
}

// Stale state comes first: a selection in another list and 旧 in every parent box. For level 2 the
// selection is 南京 in list 3, because 江苏 is in list 2 itself. Loading then replaces or clears all
// of it. Only the clicked list keeps a selection, and only the level's parent box shows the parent
// and is enabled; for level 1 no box does.
void RegionEntryWindowTest::loadingARegion()
{
    QFETCH(int, level);
    QFETCH(QString, name);
    QFETCH(QString, parent);
    open(QList<RegionRecord>(std::begin(kRegions), std::end(kRegions)));
    // Something picked before in another list, and texts in every parent box.
    QVERIFY(clickItem(level == 2 ? 3 : 2, level == 2 ? "南京" : "江苏"));
    for (int k = 2; k <= 5; ++k)
        parentBox(k)->setEditText(QStringLiteral("旧"));

    QVERIFY(clickItem(level, name));
    QCOMPARE(nameBox()->text(), name);
    QCOMPARE(codeLabel()->text(), platform::MakeShortCode(name));
    QCOMPARE(levelBox()->currentText(), regions::LevelNames().at(level - 1));
    for (int k = 2; k <= 5; ++k) {
        QCOMPARE(parentBox(k)->currentText(), k == level ? parent : QString());
        QCOMPARE(parentBox(k)->isEnabled(), k == level);
    }
    for (int k = 1; k <= 5; ++k)
        QCOMPARE(list(k)->selectedItems().size(), k == level ? 1 : 0);
    // A loaded region enables delete and modify.
    QVERIFY(button("按钮2")->isEnabled());
    QVERIFY(button("按钮4")->isEnabled());
}

void RegionEntryWindowTest::saveLandsWhereItsLevelSays_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("parent");
    // treePath is empty for a level-1 save, and for the row whose parent root 华北 is never opened
    // before the save.
    QTest::addColumn<QStringList>("treePath"); // the tree items chosen before the save, down to the parent
    QTest::newRow("level 1: a new root at the end") << 1 << "" << QStringList();
    QTest::newRow("level 2: last child of root 华东, appended to 组合框2") << 2 << "华东" << QStringList({"华东"});
    QTest::newRow("level 2 under a root not yet filled") << 2 << "华北" << QStringList();
    QTest::newRow("level 3") << 3 << "江苏" << QStringList({"华东", "江苏"});
    QTest::newRow("level 4") << 4 << "南京" << QStringList({"华东", "江苏", "南京"});
    QTest::newRow("level 5: only 组合框4 and 列表框5") << 5 << "鼓楼" << QStringList({"华东", "江苏", "南京", "鼓楼"});
}

// Saves 新区 at the row's level and checks that it is appended to the table, to its level's list, to
// the parent box one level down, to the main window's region box and to the tree under its parent.
// For example, level 3 under 江苏 makes list 3 read 南京, 苏州, 新区, and parentBox(4) read the same.
void RegionEntryWindowTest::saveLandsWhereItsLevelSays()
{
    QFETCH(int, level);
    QFETCH(QString, parent);
    QFETCH(QStringList, treePath);
    const QString name = QStringLiteral("新区");
    open(QList<RegionRecord>(std::begin(kRegions), std::end(kRegions)));
    QTreeWidgetItem *parentItem = treePath.isEmpty() ? nullptr : openPath(treePath);
    QVERIFY(treePath.isEmpty() || parentItem);
    const QStringList childrenBefore = parentItem ? ChildTexts(parentItem) : QStringList();
    QStringList lists[6], boxes[6];
    for (int k = 1; k <= 5; ++k)
        lists[k] = ItemTexts(list(k));
    for (int k = 2; k <= 5; ++k)
        boxes[k] = ItemTexts(parentBox(k));
    const QStringList regionBoxBefore = ItemTexts(regionBox());
    // Text typed in the main window's region box must survive the save, which only appends an item
    // to it.
    regionBox()->setEditText(QStringLiteral("打字中"));
    QVERIFY(clickItem(1, "华东")); // a region loaded before: the save disables its buttons

    // Loading 华东 put its name in the name box.
    nameBox()->clear();
    QVERIFY(enter(name, level, parent));
    for (int k = 2; k <= 5; ++k)
        QCOMPARE(parentBox(k)->isEnabled(), k == level);
    QTest::mouseClick(button("按钮1"), Qt::LeftButton);

    QVERIFY(m_program->messages.shown.isEmpty());
    const RegionRecord expected{name, platform::MakeShortCode(name), regions::LevelNames().at(level - 1), parent};
    QVERIFY(Same(StoredRegions().last(), expected));
    QCOMPARE(StoredRegions().size(), int(std::size(kRegions)) + 1);
    for (int k = 1; k <= 5; ++k)
        QCOMPARE(ItemTexts(list(k)), k == level ? lists[k] + QStringList{name} : lists[k]);
    for (int k = 2; k <= 5; ++k)
        QCOMPARE(ItemTexts(parentBox(k)), k == level + 1 ? boxes[k] + QStringList{name} : boxes[k]);
    QCOMPARE(ItemTexts(regionBox()), regionBoxBefore + QStringList{name});
    QCOMPARE(regionBox()->currentText(), QStringLiteral("打字中"));

    if (level == 1)
        QCOMPARE(RootTexts(tree()).last(), name);
    else if (parentItem)
        QCOMPARE(ChildTexts(parentItem), childrenBefore + QStringList{name});
    else // the root had not been filled: the new region is its only child, and it now counts as filled
        QCOMPARE(ChildTexts(tree()->findItems(parent, Qt::MatchExactly).first()), QStringList{name});
    // Exactly one item in the whole tree carries the new name, so the save does not add it twice.
    int itemsOfName = 0;
    for (QTreeWidgetItem *item : tree()->itemsInTreeOrder())
        itemsOfName += item->text(0) == name;
    QCOMPARE(itemsOfName, 1);

    QCOMPARE(nameBox()->text(), QString());
    QCOMPARE(codeLabel()->text(), QString());
    QCOMPARE(levelBox()->currentText(), regions::LevelNames().at(level - 1)); // the rest of the entry stays
    QVERIFY(!button("按钮2")->isEnabled());
    QVERIFY(!button("按钮4")->isEnabled());
}

void RegionEntryWindowTest::saveRefusals_data()
{
    // Each row types a name and a level, may put a parent in a box, and gives the expected message
    // with its title and flags, or an empty message for a silent refusal. entryKept says whether
    // the name stays in the box.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("level"); // typed into the level box
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("entryKept");
    const int error = platform::MbOk | platform::MbError;
    const int question = platform::MbOk | platform::MbQuestion;
    // A duplicate name is refused whatever level it is saved at, with an empty title and an error
    // icon.
    QTest::newRow("name of a level-3 region saved at level 1") << "南京"
                                                               << "一级子项"
                                                               << "" << kExists << "" << error << true;
    QTest::newRow("name of a level-1 region saved at level 5") << "华北"
                                                               << "五级子项"
                                                               << "鼓楼" << kExists << "" << error << true;
    QTest::newRow("existing name and no parent: the name is checked first") << "江苏"
                                                                            << "二级子项"
                                                                            << "" << kExists << "" << error << true;
    QTest::newRow("level 2 without parent") << "山东"
                                            << "二级子项"
                                            << "" << kNoParent << "信息提示" << question << true;
    QTest::newRow("level 5 without parent") << "山东"
                                            << "五级子项"
                                            << "" << kNoParent << "信息提示" << question << true;
    // An empty name or an empty level is refused without a message, and the entry is kept.
    QTest::newRow("empty name") << ""
                                << "一级子项"
                                << ""
                                << ""
                                << "" << 0 << true;
    QTest::newRow("empty level") << "山东"
                                 << ""
                                 << ""
                                 << ""
                                 << "" << 0 << true;
    // A level outside the five is refused silently too, but the name box is emptied.
    QTest::newRow("a level that is none of the five") << "山东"
                                                      << "六级子项"
                                                      << "华东"
                                                      << ""
                                                      << "" << 0 << false;
}

void RegionEntryWindowTest::saveRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, level);
    QFETCH(QString, parent);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(int, flags);
    QFETCH(bool, entryKept);
    open(QList<RegionRecord>(std::begin(kRegions), std::end(kRegions)));
    const QStringList regionBoxBefore = ItemTexts(regionBox());
    const int rootsBefore = tree()->topLevelItemCount();
    TypeText(nameBox(), name);
    // A level from the five is picked from the drop-down; an empty or unknown level is typed into
    // the box's line edit instead.
    const int levelNumber = regions::LevelNumber(level);
    if (levelNumber > 0)
        QVERIFY(chooseLevel(levelNumber));
    else
        TypeText(levelBox()->lineEdit(), level);
    if (!parent.isEmpty())
        parentBox(qMax(levelNumber, 2))->setEditText(parent);
    // An answer is queued only when a message is expected, since cleanup() fails the test on an
    // answer that was never asked for.
    if (!message.isEmpty())
        m_program->messages.answer(platform::AnswerOk);

    QTest::mouseClick(button("按钮1"), Qt::LeftButton);
    if (message.isEmpty()) {
        QVERIFY(m_program->messages.shown.isEmpty());
    } else {
        QCOMPARE(m_program->messages.shown.size(), 1);
        QCOMPARE(m_program->messages.shown[0].text, message);
        QCOMPARE(m_program->messages.shown[0].title, title);
        QCOMPARE(m_program->messages.shown[0].flags, flags);
    }
    // After a refusal nothing is stored, the region box and the number of tree roots are
    // unchanged, and the level box still shows what was chosen or typed.
    QCOMPARE(StoredRegions().size(), int(std::size(kRegions)));
    QCOMPARE(ItemTexts(regionBox()), regionBoxBefore);
    QCOMPARE(tree()->topLevelItemCount(), rootsBefore);
    QCOMPARE(nameBox()->text(), entryKept ? name : QString());
    QCOMPARE(levelBox()->currentText(), level);
}

// Pressing Return in the level box's line edit saves like 按钮1: the new region is stored after 华东,
// and the name box is emptied.
void RegionEntryWindowTest::enterInTheLevelBoxSaves()
{
    open({kRegions[0]});
    TypeText(nameBox(), QStringLiteral("华南"));
    QVERIFY(chooseLevel(1));
    QTest::keyClick(levelBox()->lineEdit(), Qt::Key_Return);
    QCOMPARE(StoredNames(), QStringList({"华东", "华南"}));
    QCOMPARE(ItemTexts(levelBox()), regions::LevelNames()); // Enter adds nothing to the level box itself
    QCOMPARE(nameBox()->text(), QString());
}

QTEST_MAIN(RegionEntryWindowTest)
#include "RegionEntryWindowTest.moc"
