// The customer views over a customer table of 100,000 customers in ten regions of 10,000 each:
//  - showing the page "图标显示" (the main window switching to it: the list refilled from the table and laid
//    out for its first showing) against reading the same 100,000 names with one SELECT on raw SQLite;
//  - filling the children of a region item that has 10,000 customers, batch after batch, against reading the
//    same 10,000 names with one SELECT on raw SQLite.
// Each baseline turns the names into a QStringList, as any Qt program reading them must. Prints the ratios;
// each should be at most 3.
#include "BenchTiming.h"
#include "RegionCustomers.h"
#include "app/MainWindow.h"
#include "app/TabControl.h"
#include "dataset/DataFolderSetup.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/IniFile.h"
#include "platform/system/ProgramServices.h"
#include "platform/system/SharedValues.h"
#include "records/model/CustomerTable.h"
#include "records/views/CustomerList.h"
#include "records/views/RegionTree.h"
#include "regions/RegionTable.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <stdexcept>

using bench::BestSeconds;
using bench::Check;
using bench::RegionName;
using bench::Seconds;

namespace {

constexpr int kCustomers = 100000;
constexpr int kRegions = 10;
const char *const kChosenRegion = "华东区3"; // one of the ten, 10,000 customers

class Fixture {
public:
    Fixture()
    {
        const QString run = m_dir.path() + "/";
        platform::SetRunDirectory(run);
        platform::OperatorName = QStringLiteral("王小二");
        dataset::EnsureDataFolder(platform::DataFolder());
        for (const char *key : {"gsmc", "gsdz", "gsdh1", "lxr"})
            platform::IniFile::Write(platform::DataFolder() + "khda.ini", "jbxx", key, QStringLiteral("有"));
        auto &store = platform::RecordStore::instance();
        store.OpenTable(regions::TablePath());
        store.SelectTable(regions::TablePath());
        for (int i = 0; i < kRegions; ++i)
            store.AddRecord({RegionName(i), QString(), QStringLiteral("一级子项"), QString()});
        store.CloseTable(regions::TablePath());
        bench::WriteRegionCustomers(records::TablePath(), kCustomers, kRegions);
        Check(
            sqlite3_open_v2(QFile::encodeName(records::TablePath()).constData(), &m_raw, SQLITE_OPEN_READONLY, nullptr),
            m_raw);

        m_window = new MainWindow;
        m_window->show();
        QApplication::processEvents();
        m_tree = m_window->findChild<RegionTree *>("树型框1");
        m_tabs = m_window->findChild<TabControl *>("选择夹1");
        m_list = m_window->findChild<CustomerList *>("超级列表框1");
        if (!m_tree || !m_tabs || !m_list)
            throw std::runtime_error("main window controls missing");
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
            if (m_tree->topLevelItem(i)->text(0) == QString::fromUtf8(kChosenRegion))
                m_regionItem = m_tree->topLevelItem(i);
        if (!m_regionItem)
            throw std::runtime_error("region item missing");
    }
    ~Fixture()
    {
        delete m_window;
        sqlite3_close(m_raw);
        platform::RecordStore::instance().CloseAllTables();
        platform::SetRunDirectory({});
    }

    QStringList rawNames(const char *sql, const QString &parameter = {})
    {
        sqlite3_stmt *q = nullptr;
        Check(sqlite3_prepare_v2(m_raw, sql, -1, &q, nullptr), m_raw);
        const QByteArray utf8 = parameter.toUtf8();
        if (!parameter.isEmpty())
            Check(sqlite3_bind_text(q, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT), m_raw);
        QStringList names;
        names.reserve(kCustomers);
        while (sqlite3_step(q) == SQLITE_ROW)
            names.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, 0)),
                                           sqlite3_column_bytes(q, 0)));
        sqlite3_finalize(q);
        return names;
    }
    QStringList rawAllNames() { return rawNames("SELECT f1 FROM tf_records ORDER BY id"); }
    QStringList rawRegionNames()
    {
        return rawNames("SELECT f1 FROM tf_records WHERE replace(f11, ' ', '') = ?1 ORDER BY id",
                        QString::fromUtf8(kChosenRegion));
    }

    // From page 0 to page 1, up to the list laid out and painted for its first showing.
    void leaveListPage()
    {
        m_tabs->setCurrentIndex(0);
        QApplication::processEvents();
    }
    void showListPage()
    {
        m_tabs->setCurrentIndex(1);
        QApplication::processEvents();
    }
    // Further on, until the list has a place for its last item (reckoned from its row, not laid out item by item).
    void layOutWholeList()
    {
        const QModelIndex last = m_list->model()->index(m_list->model()->rowCount() - 1, 0);
        for (int pass = 0; pass < 10000 && !m_list->visualRect(last).isValid(); ++pass)
            QApplication::processEvents();
    }
    int listRows() const { return m_list->model()->rowCount(); }

    void emptyRegionItem() { qDeleteAll(m_regionItem->takeChildren()); }
    // Every batch of the item, one after the other, as a clerk scrolling to its last customer gets them.
    void fillRegionItem()
    {
        m_tree->fillChildren(m_regionItem);
        while (RegionTree::canFetchMore(m_regionItem))
            m_tree->fetchMore(m_regionItem);
    }
    int regionChildren() const { return m_regionItem->childCount(); }

private:
    QTemporaryDir m_dir;
    sqlite3 *m_raw = nullptr;
    MainWindow *m_window = nullptr;
    RegionTree *m_tree = nullptr;
    TabControl *m_tabs = nullptr;
    CustomerList *m_list = nullptr;
    QTreeWidgetItem *m_regionItem = nullptr;
};

Fixture *g_fixture = nullptr;

void BM_RawSelectAllNames(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_fixture->rawAllNames());
}
BENCHMARK(BM_RawSelectAllNames)->Unit(benchmark::kMillisecond);

void BM_ShowListPage(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        g_fixture->leaveListPage();
        state.ResumeTiming();
        g_fixture->showListPage();
    }
    if (g_fixture->listRows() != kCustomers)
        state.SkipWithError("the list does not hold every customer");
}
BENCHMARK(BM_ShowListPage)->Unit(benchmark::kMillisecond);

void BM_RawSelectRegionNames(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_fixture->rawRegionNames());
}
BENCHMARK(BM_RawSelectRegionNames)->Unit(benchmark::kMillisecond);

void BM_FillRegionChildren(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        g_fixture->emptyRegionItem();
        state.ResumeTiming();
        g_fixture->fillRegionItem();
    }
    if (g_fixture->regionChildren() != kCustomers / kRegions)
        state.SkipWithError("the region item does not hold its customers");
}
BENCHMARK(BM_FillRegionChildren)->Unit(benchmark::kMillisecond);

void PrintRatio(const char *what, const std::function<void()> &prepare, const std::function<void()> &operation,
                const std::function<void()> &baseline)
{
    double ours = 1e9, raw = 1e9;
    for (int i = 0; i < 5; ++i) { // interleaved, so that both meet the same machine state
        raw = std::min(raw, BestSeconds([] {}, baseline, 3));
        ours = std::min(ours, BestSeconds(prepare, operation, 3));
    }
    std::printf("%s: %.2f ms, raw SQLite %.2f ms, ratio %.2f (target at most 3)\n", what, ours * 1e3, raw * 1e3,
                ours / raw);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fixture fixture;
    g_fixture = &fixture;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    PrintRatio(
        "Showing page 图标显示 with 100000 customers", [] { g_fixture->leaveListPage(); },
        [] { g_fixture->showListPage(); }, [] { benchmark::DoNotOptimize(g_fixture->rawAllNames()); });
    PrintRatio(
        "Showing page 图标显示 until all 100000 items are laid out", [] { g_fixture->leaveListPage(); },
        [] {
            g_fixture->showListPage();
            g_fixture->layOutWholeList();
        },
        [] { benchmark::DoNotOptimize(g_fixture->rawAllNames()); });
    PrintRatio(
        "Filling a region item with its 10000 of 100000 customers", [] { g_fixture->emptyRegionItem(); },
        [] { g_fixture->fillRegionItem(); }, [] { benchmark::DoNotOptimize(g_fixture->rawRegionNames()); });
    g_fixture = nullptr;
    return 0;
}
