/*
 * Sets up and tears down what each main-window test shares: six region records added through the
 * record store, the program title and operator set in shared values, a fixed clock and recorded
 * printing. It also finds the window's tab control, record panel and pop-up menus by object name.
 * init runs before each test opens the window. cleanup closes every window before the fixtures are
 * released, then clears the shared company values.
 */
#include "MainWindowFixture.h"

#include "app/TabControl.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/IniFile.h"
#include "platform/system/ProgramServices.h"
#include "platform/system/SharedValues.h"
#include "records/editor/RecordPanel.h"
#include "regions/RegionTable.h"

#include <QMenu>
#include <QTest>

using platform::RecordStore;

namespace {

struct Region {
    // parent names the parent region by its name; first-level regions leave it empty.
    const char *name, *code, *level, *parent;
};

// Record order is neither alphabetical nor by level, so a sorted or grouped fill shows.
const Region kRegions[] = {
    {"华东", "hd", "一级子项", ""},     {"上海", "sh", "二级子项", "华东"}, {"东北", "db", "一级子项", ""},
    {"北京", "bj", "二级子项", "华北"}, {"华北", "hb", "一级子项", ""},     {"朝阳", "cy", "三级子项", "北京"},
};

// Adds each region as one record of name, code, level and parent, in that field order, then closes
// the table again.
void AddRegions()
{
    auto &store = RecordStore::instance();
    store.OpenTable(regions::TablePath());
    store.SelectTable(regions::TablePath());
    for (const Region &r : kRegions)
        store.AddRecord({QString::fromUtf8(r.name), QString::fromUtf8(r.code), QString::fromUtf8(r.level),
                         QString::fromUtf8(r.parent)});
    store.CloseTable(regions::TablePath());
}

} // namespace

// Writes only four of the company file's six jbxx keys; fourValues must hold at least four
// entries, in kCompany's order.
void WriteCompany(const QStringList &fourValues)
{
    const char *keys[] = {"gsmc", "gsdz", "gsdh1", "lxr"};
    for (int i = 0; i < 4; ++i)
        platform::IniFile::Write(platform::DataFolder() + "khda.ini", "jbxx", keys[i], fourValues[i]);
}

void MainWindowFixture::init()
{
    m_program = std::make_unique<ProgramTestFixture>();
    m_printing = std::make_unique<RecordedPrinting>();
    // A fixed time, so anything the window dates or prints stays the same on every run.
    m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 8), QTime(9, 5, 3)));
    platform::ProgramTitle = platform::kProgramTitleText;
    platform::OperatorName = kOperator;
    AddRegions();
}

void MainWindowFixture::cleanup()
{
    CloseAllWindows();
    const bool answersUsed = m_program->allScriptedAnswersUsed();
    m_clock.reset();
    m_printing.reset();
    m_program.reset();
    // These shared company values outlive the test, so they are cleared here for the next one.
    for (QString *value :
         {&platform::CompanyName, &platform::CompanyAddress, &platform::CompanyPhone1, &platform::ContactPerson})
        value->clear();
    // Verified last, so a failure still leaves every fixture released.
    QVERIFY2(answersUsed, "a scripted answer was never asked for");
}

MainWindow *MainWindowFixture::open()
{
    m_window = OpenMainWindow();
    if (!QTest::qWaitForWindowExposed(m_window))
        qWarning("main window not exposed");
    return m_window;
}

TabControl *MainWindowFixture::tabs() const
{
    return Child<TabControl>(m_window, "选择夹1");
}

RecordPanel *MainWindowFixture::panel() const
{
    return Child<RecordPanel>(m_window, "RecordPanel");
}

QMenu *MainWindowFixture::menu(const char *name) const
{
    return Child<QMenu>(m_window, name);
}

QList<QMenu *> MainWindowFixture::popUps() const
{
    return {menu("打印菜单"), menu("音乐菜单"), menu("系统维护菜单"), menu("相片菜单")};
}

QList<QMenu *> MainWindowFixture::visiblePopUps() const
{
    QList<QMenu *> visible;
    for (QMenu *menu : popUps())
        if (menu->isVisible())
            visible << menu;
    return visible;
}
