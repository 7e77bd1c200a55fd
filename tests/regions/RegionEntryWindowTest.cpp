// The region window beside a main window, driven through its lists, boxes and buttons: the filling, the level
// choice, loading a region, saving with its refusals, deleting and modifying, and what reaches the main
// window's region box and region tree. What reached the region table is read back from the file with a record
// store of its own.
#include "regions/RegionEntryWindow.h"
#include "app/MainWindow.h"
#include "app/StatusBar.h"
#include "platform/IniFile.h"
#include "platform/RecordStore.h"
#include "platform/SharedValues.h"
#include "platform/ShortCode.h"
#include "records/LevelFilter.h"
#include "records/RecordPanel.h"
#include "records/RegionTree.h"
#include "regions/RegionBox.h"
#include "regions/RegionEditing.h"
#include "regions/RegionListBox.h"
#include "regions/RegionTable.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

#include <memory>

using platform::RecordStore;
using regions::RegionRecord;

namespace {

const QString kExists = QStringLiteral("记录已经存在？");
const QString kNoParent = QStringLiteral("你必须选择所属区域。");
const QString kDeleteQuestion = QStringLiteral("你确信要删除吗？");

// Record order mixes the levels, so that a fill grouped by level or sorted by name shows.
const RegionRecord kRegions[] = {
    {"华东", "hd", "一级子项", ""},     {"江苏", "js", "二级子项", "华东"},    {"华北", "hb", "一级子项", ""},
    {"南京", "nj", "三级子项", "江苏"}, {"浙江", "zj", "二级子项", "华东"},    {"鼓楼", "gl", "四级子项", "南京"},
    {"河北", "hb", "二级子项", "华北"}, {"湖南路", "hnl", "五级子项", "鼓楼"}, {"苏州", "sz", "三级子项", "江苏"},
};

void AddRegions(const QList<RegionRecord> &regions)
{
    auto &store = RecordStore::instance();
    store.OpenTable(regions::TablePath());
    store.SelectTable(regions::TablePath());
    for (const RegionRecord &r : regions)
        store.AddRecord({r.name, r.shortCode, r.level, r.parent});
    store.CloseTable(regions::TablePath());
}

// The regions as the table file holds them, read through a store of its own.
QList<RegionRecord> StoredRegions()
{
    RecordStore store;
    store.OpenTable(regions::TablePath());
    store.SelectTable(regions::TablePath());
    QList<RegionRecord> regions;
    for (int n = 1; n <= store.RecordCount(); ++n) {
        store.GoTo(n);
        regions.append({store.ReadText(1), store.ReadText(2), store.ReadText(3), store.ReadText(4)});
    }
    return regions;
}

QStringList StoredNames()
{
    QStringList names;
    for (const RegionRecord &r : StoredRegions())
        names << r.name;
    return names;
}

bool Same(const RegionRecord &a, const RegionRecord &b)
{
    return a.name == b.name && a.shortCode == b.shortCode && a.level == b.level && a.parent == b.parent;
}

} // namespace

class RegionEntryWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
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
    void deleteRemovesTheRegionButNotItsChildren_data();
    void deleteRemovesTheRegionButNotItsChildren();
    void deleteCancelledOrWithoutName();
    void deleteAndModifyActOnTheLoadedRecord_data();
    void deleteAndModifyActOnTheLoadedRecord();
    void renamingAFirstLevelRegion();
    void modifyMovesUnderAnotherParent();
    void closingClosesTheRegionTable();

private:
    void open(const QList<RegionRecord> &regions);
    template <typename T> T *find(const char *name) const
    {
        T *control = m_window->findChild<T *>(QString::fromUtf8(name));
        if (!control)
            qWarning("no control %s", name);
        return control;
    }
    RegionListBox *list(int level) const;
    QComboBox *parentBox(int level) const; // the box offering the parents of a region of that level
    QComboBox *levelBox() const { return find<QComboBox>("组合框1"); }
    QLineEdit *nameBox() const { return find<QLineEdit>("编辑框1"); }
    QLabel *codeLabel() const { return find<QLabel>("透明标签3"); }
    QPushButton *button(const char *name) const { return find<QPushButton>(name); }
    RecordPanel *panel() const { return Child<RecordPanel>(m_main, "RecordPanel"); }
    QComboBox *regionBox() const { return panel()->regionBox(); }
    RegionTree *tree() const { return Child<RegionTree>(m_main, "树型框1"); }
    bool clickItem(int level, const QString &text);
    bool chooseLevel(int level);
    bool choose(QComboBox *box, const QString &text);
    QTreeWidgetItem *openPath(const QStringList &path);
    void enter(const QString &name, int level, const QString &parent);

    std::unique_ptr<ProgramTestFixture> m_program;
    QPointer<MainWindow> m_main;
    QPointer<RegionEntryWindow> m_window;
};

void RegionEntryWindowTest::init()
{
    m_program = std::make_unique<ProgramTestFixture>();
    platform::OperatorName = QStringLiteral("王小二");
    // A complete company file: the main window asks nothing.
    const char *keys[] = {"gsmc", "gsdz", "gsdh1", "lxr"};
    for (const char *key : keys)
        QVERIFY(platform::IniFile::Write(m_program->folder.dataFile("khda.ini"), "jbxx", key, QStringLiteral("有")));
}

void RegionEntryWindowTest::cleanup()
{
    CloseAllWindows();
    const bool answersUsed = m_program->allScriptedAnswersUsed();
    m_program.reset();
    QVERIFY2(answersUsed, "a scripted answer was never asked for");
}

void RegionEntryWindowTest::open(const QList<RegionRecord> &regions)
{
    AddRegions(regions);
    m_main = OpenMainWindow();
    m_window = m_main->openRegionEntryWindow();
    if (!QTest::qWaitForWindowExposed(m_window))
        qWarning("region window not exposed");
}

RegionListBox *RegionEntryWindowTest::list(int level) const
{
    const QString name = QStringLiteral("列表框%1").arg(level);
    return m_window->findChild<RegionListBox *>(name);
}

QComboBox *RegionEntryWindowTest::parentBox(int level) const
{
    const char *names[] = {"", "", "组合框5", "组合框2", "组合框3", "组合框4"};
    return level >= 2 && level <= 5 ? find<QComboBox>(names[level]) : nullptr;
}

bool RegionEntryWindowTest::clickItem(int level, const QString &text)
{
    RegionListBox *box = list(level);
    const QList<QListWidgetItem *> found = box->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    box->scrollToItem(found.first());
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(found.first()).center());
    return box->currentItem() == found.first() && found.first()->isSelected();
}

// Picks the item from the box's drop-down list with the mouse, as the operator does.
bool RegionEntryWindowTest::choose(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    if (index < 0)
        return false;
    box->showPopup();
    QAbstractItemView *view = box->view();
    if (!QTest::qWaitForWindowExposed(view->window()))
        return false;
    const QModelIndex item = box->model()->index(index, 0);
    view->scrollTo(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    return box->currentText() == text && !view->isVisible();
}

bool RegionEntryWindowTest::chooseLevel(int level)
{
    return choose(levelBox(), regions::LevelNames().at(level - 1));
}

// Chooses the tree items along the path, each one below the previous one, so that each is filled.
QTreeWidgetItem *RegionEntryWindowTest::openPath(const QStringList &path)
{
    QTreeWidgetItem *item = nullptr;
    for (const QString &name : path) {
        QTreeWidgetItem *next = ChildNamed(tree(), item, name);
        if (!next)
            return nullptr;
        tree()->setCurrentItem(next);
        item = next;
    }
    return item;
}

// A name typed, a level chosen and, below the first level, a parent chosen from its box.
void RegionEntryWindowTest::enter(const QString &name, int level, const QString &parent)
{
    TypeText(nameBox(), name);
    QVERIFY(chooseLevel(level));
    if (level >= 2 && !parent.isEmpty())
        QVERIFY(choose(parentBox(level), parent));
}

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
    QVERIFY(RecordStore::instance().IsOpen(regions::TablePath()));

    TypeText(nameBox(), QStringLiteral("北京"));
    QCOMPARE(codeLabel()->text(), platform::MakeShortCode(QStringLiteral("北京")));
}

void RegionEntryWindowTest::emptyTable()
{
    open({});
    for (int level = 1; level <= 5; ++level)
        QCOMPARE(list(level)->count(), 0);
    for (int level = 2; level <= 5; ++level) {
        QCOMPARE(parentBox(level)->count(), 0);
        QCOMPARE(parentBox(level)->currentText(), QString());
    }

    enter(QStringLiteral("江苏"), 2, QString());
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
    enter(QStringLiteral("华东"), 1, QString());
    QTest::mouseClick(button("按钮1"), Qt::LeftButton);
    QCOMPARE(ItemTexts(parentBox(2)), QStringList({"华东"}));
    QCOMPARE(parentBox(2)->currentText(), QString());
    QCOMPARE(regionBox()->currentText(), QString());
}

void RegionEntryWindowTest::menuAndToolbarOpenIndependentWindows()
{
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
    QCOMPARE(Child<StatusBar>(m_main, "状态条1")->partText(3), QStringLiteral("启动了添加区域项"));

    m_main->setOperationText(QStringLiteral("别的操作"));
    auto *bar = m_main->findChild<QToolBar *>(QStringLiteral("工具条1"));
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
    for (int k = 2; k <= 5; ++k)
        QVERIFY(choose(parentBox(k), parentBox(k)->itemText(0)));

    QVERIFY(chooseLevel(level));
    for (int k = 2; k <= 5; ++k) {
        QCOMPARE(parentBox(k)->isEnabled(), k == enabledBox);
        QCOMPARE(parentBox(k)->currentText(), QString());
    }
}

void RegionEntryWindowTest::loadingARegion_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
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
    QVERIFY(button("按钮2")->isEnabled());
    QVERIFY(button("按钮4")->isEnabled());
}

void RegionEntryWindowTest::saveLandsWhereItsLevelSays_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QStringList>("treePath"); // the tree items chosen before the save, down to the parent
    QTest::newRow("level 1: a new root at the end") << 1 << "" << QStringList();
    QTest::newRow("level 2: last child of root 华东, appended to 组合框2") << 2 << "华东" << QStringList({"华东"});
    QTest::newRow("level 2 under a root not yet filled") << 2 << "华北" << QStringList();
    QTest::newRow("level 3") << 3 << "江苏" << QStringList({"华东", "江苏"});
    QTest::newRow("level 4") << 4 << "南京" << QStringList({"华东", "江苏", "南京"});
    QTest::newRow("level 5: only 组合框4 and 列表框5") << 5 << "鼓楼" << QStringList({"华东", "江苏", "南京", "鼓楼"});
}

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
    regionBox()->setEditText(QStringLiteral("打字中"));
    QVERIFY(clickItem(1, "华东")); // a region loaded before: the save disables its buttons

    nameBox()->clear();
    enter(name, level, parent);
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
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("level"); // typed into the level box
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("entryKept");
    const int error = platform::MbOk | platform::MbError;
    const int question = platform::MbOk | platform::MbQuestion;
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
    const int levelNumber = regions::LevelNumber(level);
    if (levelNumber > 0)
        QVERIFY(chooseLevel(levelNumber));
    else
        TypeText(levelBox()->lineEdit(), level);
    if (!parent.isEmpty())
        parentBox(qMax(levelNumber, 2))->setEditText(parent);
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
    QCOMPARE(StoredRegions().size(), int(std::size(kRegions)));
    QCOMPARE(ItemTexts(regionBox()), regionBoxBefore);
    QCOMPARE(tree()->topLevelItemCount(), rootsBefore);
    QCOMPARE(nameBox()->text(), entryKept ? name : QString());
    QCOMPARE(levelBox()->currentText(), level);
}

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

void RegionEntryWindowTest::deleteRemovesTheRegionButNotItsChildren_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("name");
    QTest::newRow("first region of level 1, with level-2 children") << 1 << "华东";
    QTest::newRow("first region of level 2, with children") << 2 << "江苏";
    QTest::newRow("last region of level 2") << 2 << "河北";
    QTest::newRow("level 4") << 4 << "鼓楼";
    QTest::newRow("level 5: in no parent box") << 5 << "湖南路";
}

void RegionEntryWindowTest::deleteRemovesTheRegionButNotItsChildren()
{
    QFETCH(int, level);
    QFETCH(QString, name);
    open(QList<RegionRecord>(std::begin(kRegions), std::end(kRegions)));
    const QStringList roots = RootTexts(tree());
    QList<RegionRecord> expected;
    for (const RegionRecord &r : kRegions)
        if (r.name != name)
            expected << r;
    QStringList lists[6];
    for (int k = 1; k <= 5; ++k)
        lists[k] = ItemTexts(list(k));
    QStringList regionBoxExpected = ItemTexts(regionBox());
    regionBoxExpected.removeAll(name);

    QVERIFY(clickItem(level, name));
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
    for (int k = 2; k <= 5; ++k)
        QCOMPARE(ItemTexts(parentBox(k)), ItemTexts(list(k - 1)));
    QCOMPARE(ItemTexts(regionBox()), regionBoxExpected);
    QCOMPARE(RootTexts(tree()), roots); // the tree is not touched
    QCOMPARE(nameBox()->text(), QString());
    QCOMPARE(codeLabel()->text(), QString());
    for (QComboBox *box : {levelBox(), parentBox(2), parentBox(3), parentBox(4), parentBox(5)})
        QCOMPARE(box->currentText(), QString());
    QVERIFY(!button("按钮2")->isEnabled());
    QVERIFY(!button("按钮4")->isEnabled());
}

void RegionEntryWindowTest::deleteCancelledOrWithoutName()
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

    QVERIFY(clickItem(2, "浙江"));
    nameBox()->clear();
    QTest::mouseClick(button("按钮2"), Qt::LeftButton);
    QCOMPARE(m_program->messages.shown.size(), 1); // no question
    QCOMPARE(StoredNames(), names);
    QVERIFY(button("按钮2")->isEnabled());
}

void RegionEntryWindowTest::deleteAndModifyActOnTheLoadedRecord_data()
{
    QTest::addColumn<bool>("modify");
    QTest::newRow("delete") << false;
    QTest::newRow("modify") << true;
}

// Other windows read the region table between the click and the button: the main window's level filter walks
// the whole table and the tree reads it too. The loaded record is still the one acted on.
void RegionEntryWindowTest::deleteAndModifyActOnTheLoadedRecord()
{
    QFETCH(bool, modify);
    open(QList<RegionRecord>(std::begin(kRegions), std::end(kRegions)));
    QVERIFY(clickItem(2, "江苏"));
    QTest::mouseClick(panel()->levelFilter()->findChild<QRadioButton *>(QStringLiteral("单选框3")), Qt::LeftButton);
    QVERIFY(openPath({"华北"}));

    QList<RegionRecord> expected(std::begin(kRegions), std::end(kRegions));
    if (modify) {
        nameBox()->setText(QStringLiteral("苏南"));
        QTest::mouseClick(button("按钮4"), Qt::LeftButton);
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

void RegionEntryWindowTest::renamingAFirstLevelRegion()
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

void RegionEntryWindowTest::modifyMovesUnderAnotherParent()
{
    open(QList<RegionRecord>(std::begin(kRegions), std::end(kRegions)));
    QVERIFY(clickItem(3, "南京"));
    QCOMPARE(parentBox(3)->currentText(), QStringLiteral("江苏"));
    QVERIFY(choose(parentBox(3), QStringLiteral("河北")));
    QTest::mouseClick(button("按钮4"), Qt::LeftButton);

    const QList<RegionRecord> stored = StoredRegions();
    QVERIFY(Same(stored[3], {"南京", "nj", "三级子项", "河北"}));
    QCOMPARE(stored[5].parent, QStringLiteral("南京"));
    QCOMPARE(ItemTexts(list(3)), QStringList({"苏州", "南京"}));
    QCOMPARE(ItemTexts(parentBox(4)), QStringList({"南京", "苏州"}));
}

void RegionEntryWindowTest::closingClosesTheRegionTable()
{
    open(QList<RegionRecord>(std::begin(kRegions), std::end(kRegions)));
    QTest::mouseClick(button("按钮3"), Qt::LeftButton);
    QTRY_VERIFY(!m_window);
    QVERIFY(!RecordStore::instance().IsOpen(regions::TablePath()));

    // The main window's views open it again when they read it.
    QTreeWidgetItem *east = openPath({"华东"});
    QVERIFY(east);
    QCOMPARE(ChildTexts(east), QStringList({"江苏", "浙江"}));
    QTest::mouseClick(panel()->levelFilter()->findChild<QRadioButton *>(QStringLiteral("单选框2")), Qt::LeftButton);
    QCOMPARE(ItemTexts(regionBox()), QStringList({"华东", "华北"}));
}

QTEST_MAIN(RegionEntryWindowTest)
#include "RegionEntryWindowTest.moc"
