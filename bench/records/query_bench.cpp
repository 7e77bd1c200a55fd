// The customer query and the result grid on large customer tables, each beside its baseline in the same run:
//  (a) a query by initials on the customer name over 100,000 customers (CopyRecords into "cxb.edb" with the
//      pronunciation match), against a raw SQLite scan of the same names with a plain substring test that
//      inserts the matching rows into a new file in one transaction, both with the same durability:
//      ratio at most 3;
//  (b) showing the main window's page "浏览查询" and going to the grid's last row (Ctrl+End), painted, on
//      100,000 and on 1,000,000 customers against the same on 1,000: ratio at most 1.5 each, that is, the cost
//      does not grow with the table;
//  (c) the same query by initials in the query window over 1,000,000 customers ("查　询" until the grid shows
//      the result; the window lets the program's events run while it tests the customers), against the raw
//      SQLite scan of (a) on the same file: ratio at most 3.
// Runs headless (offscreen) unless a platform is chosen.
#include "BenchCustomers.h"
#include "app/MainWindow.h"
#include "app/TabControl.h"
#include "dataset/DataFolderSetup.h"
#include "platform/system/ProgramServices.h"
#include "records/query/CustomerQuery.h"
#include "records/query/QueryWindow.h"
#include "records/query/ResultGrid.h"
#include "records/query/ResultGridPage.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

using namespace bench;

namespace {

constexpr int kQueryCustomers = 100000;
const QString kInitials = QStringLiteral("kj");    // the customers whose name holds 科技
const QString kSubstring = QStringLiteral("科技"); // what the baseline looks for

// A program folder whose customer table holds count customers; the other tables empty.
class ProgramFolder {
public:
    explicit ProgramFolder(int count) : m_count(count)
    {
        select();
        dataset::EnsureDataFolder(dataFolder());
        // The start made an empty customer table; the benchmark's own takes its place.
        QFile::remove(customerTable());
        QFile::remove(platform::RecordStore::CompanionPath(customerTable()));
        WriteCustomerTable(customerTable(), count);
    }
    // Makes this folder the program's folder.
    void select() const { platform::SetRunDirectory(m_dir.path()); }
    QString dataFolder() const { return m_dir.path() + "/data/"; }
    QString customerTable() const { return dataFolder() + "khb.edb"; }
    int count() const { return m_count; }

private:
    QTemporaryDir m_dir;
    int m_count;
};

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Elapsed and processor time of one round. On a busy machine the elapsed time carries the waits for a processor;
// the processor time (this thread's, where all the work runs) does not, but it leaves out the waits for the disk.
struct Times {
    double elapsed = 1e9;
    double cpu = 1e9;
};

template <typename F> Times Measure(F &&round)
{
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    round();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            ThreadCpuSeconds() - cpuStart};
}

Times Median(std::vector<Times> v)
{
    std::vector<double> elapsed, cpu;
    for (const Times &t : v) {
        elapsed.push_back(t.elapsed);
        cpu.push_back(t.cpu);
    }
    std::sort(elapsed.begin(), elapsed.end());
    std::sort(cpu.begin(), cpu.end());
    return {elapsed[v.size() / 2], cpu[v.size() / 2]};
}

// ---- (a) the query -----------------------------------------------------------------------------------------------

ProgramFolder &QueryFolder()
{
    static ProgramFolder folder(kQueryCustomers);
    return folder;
}

int QueryThroughStore()
{
    records::CopyMatchingCustomers(1, kInitials);
    auto &store = RecordStore::instance();
    store.OpenTable(records::QueryResultPath());
    store.SelectTable(records::QueryResultPath());
    const int found = store.RecordCount();
    store.CloseTable(records::QueryResultPath());
    return found;
}

// The same scan on raw SQLite: every record read, the name tested, the matching records written with all their
// fields into a new file in one transaction.
int QueryRawSqlite(const ProgramFolder &folder = QueryFolder())
{
    const QString target = folder.dataFolder() + "raw.edb";
    QFile::remove(target);
    sqlite3 *source = openRaw(folder.customerTable());
    sqlite3 *out = nullptr;
    if (sqlite3_open(QFile::encodeName(target).constData(), &out) != SQLITE_OK)
        die("open", out);
    exec(out, "PRAGMA journal_mode=DELETE");
    exec(out, "PRAGMA synchronous=FULL");
    exec(out, "BEGIN");
    exec(out, "CREATE TABLE result(f1 TEXT, f2 TEXT, f3 TEXT, f4 TEXT, f5 TEXT, f6 TEXT, f7 TEXT, f8 TEXT, f9 TEXT, "
              "f10 TEXT, f11 TEXT, f12 TEXT, f13 TEXT, f14 TEXT, f15 BLOB)");
    sqlite3_stmt *scan = nullptr, *insert = nullptr;
    if (sqlite3_prepare_v2(source, kSelectAll, -1, &scan, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(out,
                           "INSERT INTO result VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
                           "?14, ?15)",
                           -1, &insert, nullptr) != SQLITE_OK)
        die("prepare");
    int found = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(scan, 0)),
                                               sqlite3_column_bytes(scan, 0));
        if (!name.contains(kSubstring))
            continue;
        for (int col = 0; col < 14; ++col)
            bindText(insert, col + 1,
                     QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(scan, col)),
                                       sqlite3_column_bytes(scan, col)));
        const QByteArray photo(static_cast<const char *>(sqlite3_column_blob(scan, 14)),
                               sqlite3_column_bytes(scan, 14));
        sqlite3_bind_blob(insert, 15, photo.constData(), int(photo.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE)
            die("insert", out);
        sqlite3_reset(insert);
        ++found;
    }
    sqlite3_finalize(scan);
    sqlite3_finalize(insert);
    exec(out, "COMMIT");
    sqlite3_close(out);
    sqlite3_close(source);
    return found;
}

void BM_QueryRecordStore(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QueryThroughStore());
}
BENCHMARK(BM_QueryRecordStore)->Unit(benchmark::kMillisecond);

void BM_QueryRawSqlite(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QueryRawSqlite());
}
BENCHMARK(BM_QueryRawSqlite)->Unit(benchmark::kMillisecond);

// ---- (b) the grid ------------------------------------------------------------------------------------------------

// From page 0: show page 2, Ctrl+End in the grid, paint the grid.
void ShowLastRow(MainWindow &window, TabControl *tabs)
{
    tabs->setCurrentIndex(2);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(window.resultGrid()->view(), &end);
    const QPixmap painted = window.resultGrid()->grab();
    benchmark::DoNotOptimize(painted.cacheKey());
}

// A main window over the folder's customer table.
class GridUnderTest {
public:
    explicit GridUnderTest(const ProgramFolder &folder) : m_folder(folder)
    {
        folder.select();
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QApplication::processEvents();
    }
    ~GridUnderTest()
    {
        m_folder.select(); // the window closes the tables of its own folder
        m_window.reset();
    }
    // One showing from page 0; checks that the last row was shown.
    Times showing()
    {
        m_folder.select();
        auto *tabs = m_window->findChild<TabControl *>("选择夹1");
        tabs->setCurrentIndex(0);
        QApplication::processEvents();
        const Times times = Measure([&] { ShowLastRow(*m_window, tabs); });
        const ResultGridPage *page = m_window->resultGrid()->pageModel();
        const int lastShown = page->headerData(page->rowCount() - 1, Qt::Vertical).toInt();
        if (m_window->resultGrid()->currentRow() != m_folder.count() || lastShown != m_folder.count())
            die("the grid did not show the last customer");
        return times;
    }
    MainWindow &window() { return *m_window; }

private:
    const ProgramFolder &m_folder;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QueryFolder().select();
    RecordStore::instance().OpenTable(QueryFolder().customerTable());
    const int storeFound = QueryThroughStore(), rawFound = QueryRawSqlite();
    if (storeFound != rawFound || storeFound == 0) { // both sides must copy the same customers
        std::fprintf(stderr, "the queries found %d and %d customers\n", storeFound, rawFound);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::vector<Times> queries, scans;
    for (int i = 0; i < 7; ++i) {
        queries.push_back(Measure([] { benchmark::DoNotOptimize(QueryThroughStore()); }));
        scans.push_back(Measure([] { benchmark::DoNotOptimize(QueryRawSqlite()); }));
    }
    const Times query = Median(queries), scan = Median(scans);
    std::printf("query by initials \"%s\" over %d customers, %d found (median of %zu): CopyRecords with the "
                "pronunciation match %.1f ms (processor %.1f ms), SQLite scan with a substring test %.1f ms "
                "(processor %.1f ms); ratio %.2f, of processor time %.2f (target at most 3)\n",
                qPrintable(kInitials), kQueryCustomers, storeFound, queries.size(), query.elapsed * 1e3,
                query.cpu * 1e3, scan.elapsed * 1e3, scan.cpu * 1e3, query.elapsed / scan.elapsed,
                query.cpu / scan.cpu);
    RecordStore::instance().CloseAllTables();

    const ProgramFolder small(1000), large(100000), huge(1000000);
    GridUnderTest grids[] = {GridUnderTest(small), GridUnderTest(large), GridUnderTest(huge)};
    std::vector<Times> showings[3];
    for (int round = 0; round < 40; ++round) // the sizes take turns, so that all meet the same machine state
        for (int size = 0; size < 3; ++size)
            showings[size].push_back(grids[size].showing());
    const Times t1k = Median(showings[0]), t100k = Median(showings[1]), t1m = Median(showings[2]);
    std::printf("showing page \"浏览查询\" and the grid's last row (median of %zu): 1,000 customers %.2f ms "
                "(processor %.2f ms), 100,000 %.2f ms (%.2f ms), 1,000,000 %.2f ms (%.2f ms); ratio 100,000 : 1,000 "
                "%.2f, of processor time %.2f; ratio 1,000,000 : 1,000 %.2f, of processor time %.2f "
                "(target at most 1.5 each)\n",
                showings[0].size(), t1k.elapsed * 1e3, t1k.cpu * 1e3, t100k.elapsed * 1e3, t100k.cpu * 1e3,
                t1m.elapsed * 1e3, t1m.cpu * 1e3, t100k.elapsed / t1k.elapsed, t100k.cpu / t1k.cpu,
                t1m.elapsed / t1k.elapsed, t1m.cpu / t1k.cpu);

    // (c): grids[2] is the main window over the million customers.
    huge.select();
    QueryWindow *queryWindow = OpenQueryWindow(grids[2].window().resultGrid());
    queryWindow->findChild<QComboBox *>("组合框1")->setEditText(QStringLiteral("客户名称"));
    queryWindow->findChild<QLineEdit *>("编辑框1")->setText(kInitials);
    const auto queryInWindow = [&] {
        huge.select();
        queryWindow->query();
        return grids[2].window().resultGrid()->pageModel()->headerData(0, Qt::Vertical).isValid();
    };
    std::vector<Times> windowQueries, hugeScans;
    int hugeFound = 0;
    for (int round = 0; round < 3; ++round) {
        windowQueries.push_back(Measure([&] { benchmark::DoNotOptimize(queryInWindow()); }));
        hugeScans.push_back(Measure([&] { hugeFound = QueryRawSqlite(huge); }));
    }
    auto &store = RecordStore::instance();
    store.OpenTable(records::QueryResultPath());
    store.SelectTable(records::QueryResultPath());
    if (store.RecordCount() != hugeFound)
        die("the query window and the raw scan found different customers");
    const Times windowQuery = Median(windowQueries), hugeScan = Median(hugeScans);
    std::printf("query by initials \"%s\" in the query window over 1,000,000 customers, %d found (median of %zu): "
                "%.0f ms (processor %.0f ms), SQLite scan with a substring test %.0f ms (processor %.0f ms); ratio "
                "%.2f, of processor time %.2f (target at most 3)\n",
                qPrintable(kInitials), hugeFound, windowQueries.size(), windowQuery.elapsed * 1e3,
                windowQuery.cpu * 1e3, hugeScan.elapsed * 1e3, hugeScan.cpu * 1e3,
                windowQuery.elapsed / hugeScan.elapsed, windowQuery.cpu / hugeScan.cpu);
    delete queryWindow;
    platform::SetRunDirectory({});
    return 0;
}
