// The customer views over a customer table of 100,000 customers in ten regions of 10,000 each:
//  - showing the page "图标显示" (the main window switching to it: the list refilled from the table and laid
//    out for its first showing) against reading the same 100,000 names with one SELECT on raw SQLite;
//  - filling the children of a region item that has 10,000 customers, batch after batch, against reading the
//    same 10,000 names with one SELECT on raw SQLite.
// Each baseline turns the names into a QStringList, as any Qt program reading them must. Prints the ratios;
// each should be at most 3.
#include "BenchTiming.h"
#include "app/DataFolderSetup.h"
#include "app/MainWindow.h"
#include "app/TabControl.h"
#include "platform/system/IniFile.h"
#include "platform/system/ProgramServices.h"
#include "platform/store/RecordStore.h"
#include "platform/system/SharedValues.h"
#include "records/CustomerList.h"
#include "records/CustomerTable.h"
#include "records/RegionTree.h"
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

using bench::Seconds;

namespace {

constexpr int kCustomers = 100000;
constexpr int kRegions = 10;
const char *const kChosenRegion = "华东区3"; // one of the ten, 10,000 customers

QString RegionName(int i)
{
    return QStringLiteral("华东区%1").arg(i);
}

void Check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Customers of the usual shape, every text field filled, written straight into the table file in one
// transaction (through the record store every record would be a transaction of its own).
void WriteCustomers(const QString &path)
{
    const QStringList cities = QString("北京 上海 广州 深圳 杭州 南京 武汉 成都 重庆 天津 西安 长沙").split(' ');
    const QStringList words = QString("华信 宏达 金鑫 永盛 恒通 新世纪 东方 长城 天成 瑞丰 鼎盛 聚源").split(' ');
    const QStringList trades = QString("科技 贸易 实业 电子 机械 建材 服装 食品 物流 化工").split(' ');
    sqlite3 *db = nullptr;
    Check(sqlite3_open(QFile::encodeName(path).constData(), &db), db);
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    QString sql = "INSERT INTO tf_records(deleted, bytemask";
    for (int f = 1; f <= 14; ++f)
        sql += QStringLiteral(", f%1").arg(f);
    sql += ") VALUES(0, 0";
    for (int f = 1; f <= 14; ++f)
        sql += QStringLiteral(", ?%1").arg(f);
    sql += ")";
    sqlite3_stmt *insert = nullptr;
    Check(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &insert, nullptr), db);
    for (int i = 0; i < kCustomers; ++i) {
        const QString city = cities[i % cities.size()];
        const QString name = city + words[(i / 7) % words.size()] + trades[(i / 3) % trades.size()] +
                             QStringLiteral("有限公司%1").arg(i);
        const QStringList values = {name,
                                    city + QStringLiteral("市人民路%1号").arg(i % 900 + 1),
                                    QStringLiteral("张经理"),
                                    QStringLiteral("010-6%1").arg(1000000 + i),
                                    QStringLiteral("139%1").arg(10000000 + i),
                                    QStringLiteral("010-8%1").arg(1000000 + i),
                                    QStringLiteral("010-8%1").arg(2000000 + i),
                                    QStringLiteral("010-8%1").arg(3000000 + i),
                                    QStringLiteral("www.example%1.com.cn").arg(i),
                                    QStringLiteral("sales%1@example.com.cn").arg(i),
                                    RegionName(i % kRegions),
                                    QStringLiteral("%1").arg(100000 + i % 800000),
                                    QStringLiteral("bjhxkjyxgs"),
                                    QStringLiteral("老客户，每月初对账")};
        for (int f = 0; f < 14; ++f) {
            const QByteArray utf8 = values[f].toUtf8();
            Check(sqlite3_bind_text(insert, f + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT), db);
        }
        Check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

class Fixture {
public:
    Fixture()
    {
        const QString run = m_dir.path() + "/";
        platform::SetRunDirectory(run);
        platform::OperatorName = QStringLiteral("王小二");
        EnsureDataFolder(platform::DataFolder());
        for (const char *key : {"gsmc", "gsdz", "gsdh1", "lxr"})
            platform::IniFile::Write(platform::DataFolder() + "khda.ini", "jbxx", key, QStringLiteral("有"));
        auto &store = platform::RecordStore::instance();
        store.OpenTable(regions::TablePath());
        store.SelectTable(regions::TablePath());
        for (int i = 0; i < kRegions; ++i)
            store.AddRecord({RegionName(i), QString(), QStringLiteral("一级子项"), QString()});
        store.CloseTable(regions::TablePath());
        WriteCustomers(records::TablePath());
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

// Best of several timed rounds, each round after its untimed preparation.
double BestSeconds(const std::function<void()> &prepare, const std::function<void()> &round, int rounds)
{
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        prepare();
        best = std::min(best, Seconds(round));
    }
    return best;
}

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
