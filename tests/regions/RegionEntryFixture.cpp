/*
 * Prepares and drives the region window for the tests. init() makes a new program fixture and
 * writes the four company keys. open() fills the region table through the shared record store and
 * closes it again before the main window and its region window open, and cleanup() closes the
 * windows and fails when a scripted message box answer went unused. StoredRegions() reads the
 * table back through a local store. The control helpers click list items and combo box drop-down
 * entries at their centres and make tree items along a path current, so the window sees operator
 * input.
 */
#include "RegionEntryFixture.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/IniFile.h"
#include "platform/system/SharedValues.h"
#include "regions/RegionTable.h"

#include <QAbstractItemView>
#include <QTest>

using platform::RecordStore;
using regions::RegionRecord;

// Appends the records in the order given, with the fields in the order StoredRegions() reads back
// as columns 1 to 4. The table is closed again so that the main window opens it itself.
void AddRegions(const QList<RegionRecord> &regions)
{
    auto &store = RecordStore::instance();
    store.OpenTable(regions::TablePath());
    store.SelectTable(regions::TablePath());
    for (const RegionRecord &r : regions)
        store.AddRecord({r.name, r.shortCode, r.level, r.parent});
    store.CloseTable(regions::TablePath());
}

QList<RegionRecord> StoredRegions()
{
    RecordStore store;
    store.OpenTable(regions::TablePath());
    store.SelectTable(regions::TablePath());
    QList<RegionRecord> regions;
    // Records are numbered from 1; an empty table gives an empty list.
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

// All four fields must match. Callers wrap it in QVERIFY2 so that a mismatch prints the stored
// name.
bool Same(const RegionRecord &a, const RegionRecord &b)
{
    return a.name == b.name && a.shortCode == b.shortCode && a.level == b.level && a.parent == b.parent;
}

void RegionEntryFixture::init()
{
    m_program = std::make_unique<ProgramTestFixture>();
    platform::OperatorName = QStringLiteral("王小二");
    // A complete company file: the main window asks nothing.
    const char *keys[] = {"gsmc", "gsdz", "gsdh1", "lxr"};
    // A failed write fails the test inside init(), before the test function runs.
    for (const char *key : keys)
        QVERIFY(platform::IniFile::Write(m_program->folder.dataFile("khda.ini"), "jbxx", key, QStringLiteral("有")));
}

void RegionEntryFixture::cleanup()
{
    CloseAllWindows();
    // The answer check is read before reset() destroys the fixture that holds it, and verified
    // after, so a failure still leaves the fixture torn down.
    const bool answersUsed = m_program->allScriptedAnswersUsed();
    m_program.reset();
    QVERIFY2(answersUsed, "a scripted answer was never asked for");
}

void RegionEntryFixture::open(const QList<RegionRecord> &regions)
{
    AddRegions(regions);
    m_main = OpenMainWindow();
    m_window = m_main->openRegionEntryWindow();
    if (!QTest::qWaitForWindowExposed(m_window))
        qWarning("region window not exposed");
}

RegionListBox *RegionEntryFixture::list(int level) const
{
    // For example, level 3 finds 列表框3; a missing list gives null from findChild.
    const QString name = QStringLiteral("列表框%1").arg(level);
    return m_window->findChild<RegionListBox *>(name);
}

QComboBox *RegionEntryFixture::parentBox(int level) const
{
    // Indexed by level: level 2 maps to 组合框5, and levels 3 to 5 map to 组合框2 to 组合框4. Entries 0 and
    // 1 are never read because of the range check.
    const char *names[] = {"", "", "组合框5", "组合框2", "组合框3", "组合框4"};
    return level >= 2 && level <= 5 ? find<QComboBox>(names[level]) : nullptr;
}

bool RegionEntryFixture::clickItem(int level, const QString &text)
{
    RegionListBox *box = list(level);
    const QList<QListWidgetItem *> found = box->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    // Scrolling first makes the item's rectangle visible, so the click at its centre hits it. With
    // duplicate names the first match is clicked.
    box->scrollToItem(found.first());
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(found.first()).center());
    return box->currentItem() == found.first() && found.first()->isSelected();
}

// Picks the item from the box's drop-down list with the mouse, as the operator does.
bool RegionEntryFixture::choose(QComboBox *box, const QString &text)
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
    // Success also needs the popup closed, which shows that the click picked the item rather than
    // missing it.
    return box->currentText() == text && !view->isVisible();
}

bool RegionEntryFixture::chooseLevel(int level)
{
    return choose(levelBox(), regions::LevelNames().at(level - 1));
}

// Chooses the tree items along the path, each one below the previous one, so that each is filled.
QTreeWidgetItem *RegionEntryFixture::openPath(const QStringList &path)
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
bool RegionEntryFixture::enter(const QString &name, int level, const QString &parent)
{
    TypeText(nameBox(), name);
    // Short-circuit: at level 1, or with an empty parent, no parent box is touched, so enter("江苏",
    // 2, QString()) leaves the level-2 parent empty.
    return chooseLevel(level) && (level < 2 || parent.isEmpty() || choose(parentBox(level), parent));
}
