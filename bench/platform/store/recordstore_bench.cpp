// The record store against raw SQLite on the same files, measured in the same run:
//  (a) walking 100,000 customer records with GoTo and ReadField of all fifteen fields, against one sequential
//      SELECT of the same table file (the companion attached, its bytes joined in) reading the same values into
//      QString and QByteArray: ratio at most 2;
//  (b) AddRecord of one customer with its commit, against a one-row INSERT transaction with the same durability
//      (rollback journal, synchronous=FULL, same schema, companion attached): ratio at most 1.5.
// The files live in one temporary folder, so both sides write to the same disk.
#include "BenchCustomers.h"
#include "BenchTiming.h"
#include "platform/store/api/RecordStore.h"
#include "records/model/CustomerTable.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace bench;

namespace {

constexpr int kCustomers = 100000;

struct Files {
    QTemporaryDir dir;
    QString walk;  // 100,000 customers, filled once
    QString store; // AddRecord through the record store
    QString raw;   // the raw INSERT baseline
    CustomerMaker maker;
};

Files &files()
{
    static Files f;
    return f;
}

// The customer table is created by the store and filled in one raw transaction: the same file the program would
// hold after years of adding, without waiting 100,000 commits for it.
void fillWalkTable()
{
    Files &f = files();
    f.walk = f.dir.filePath("khb.edb");
    bench::WriteCustomerTable(f.walk, kCustomers);

    f.store = f.dir.filePath("store.edb");
    f.raw = f.dir.filePath("raw.edb");
    RecordStore::CreateTable(f.store, records::TableFields());
    RecordStore::CreateTable(f.raw, records::TableFields());
}

// ---- (a) walking -------------------------------------------------------------------------------------------------

qint64 WalkStore()
{
    auto &store = RecordStore::instance();
    store.SelectTable(files().walk);
    qint64 chars = 0;
    const int count = store.RecordCount();
    for (int n = 1; n <= count; ++n) {
        store.GoTo(n);
        for (int field = 1; field <= 14; ++field)
            chars += store.ReadField(field).toString().size();
        chars += store.ReadField(15).toByteArray().size();
    }
    return chars;
}

qint64 WalkSqlite(sqlite3 *db)
{
    sqlite3_stmt *q = nullptr;
    if (sqlite3_prepare_v2(db, kSelectAll, -1, &q, nullptr) != SQLITE_OK)
        die("prepare", db);
    qint64 chars = 0;
    while (sqlite3_step(q) == SQLITE_ROW) {
        for (int col = 0; col < 14; ++col) {
            const QString value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, col)),
                                                    sqlite3_column_bytes(q, col));
            chars += value.size();
        }
        const QByteArray photo(static_cast<const char *>(sqlite3_column_blob(q, 14)), sqlite3_column_bytes(q, 14));
        chars += photo.size();
    }
    sqlite3_finalize(q);
    return chars;
}

sqlite3 *walkConnection()
{
    static sqlite3 *db = openRaw(files().walk);
    return db;
}

void BM_WalkRecordStore(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(WalkStore());
}
BENCHMARK(BM_WalkRecordStore)->Unit(benchmark::kMillisecond);

void BM_WalkSqliteSelect(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(WalkSqlite(walkConnection()));
}
BENCHMARK(BM_WalkSqliteSelect)->Unit(benchmark::kMillisecond);

// ---- (b) adding one customer -------------------------------------------------------------------------------------

void AddThroughStore(const RecordValues &values)
{
    auto &store = RecordStore::instance();
    store.SelectTable(files().store);
    store.AddRecord(values);
}

void InsertRaw(sqlite3 *db, sqlite3_stmt *q, const RecordValues &values)
{
    exec(db, "BEGIN IMMEDIATE");
    for (int i = 0; i < 14; ++i)
        bindText(q, i + 1, values[i].toString());
    if (sqlite3_step(q) != SQLITE_DONE)
        die("insert", db);
    sqlite3_reset(q);
    exec(db, "COMMIT");
}

struct RawInsert {
    sqlite3 *db = openRaw(files().raw);
    sqlite3_stmt *q = nullptr;
    RawInsert()
    {
        if (sqlite3_prepare_v2(db, kInsert, -1, &q, nullptr) != SQLITE_OK)
            die("prepare", db);
    }
};

RawInsert &rawInsert()
{
    static RawInsert raw;
    return raw;
}

void BM_AddRecord(benchmark::State &state)
{
    TimeEachNewCustomer(state, files().maker, AddThroughStore);
}
BENCHMARK(BM_AddRecord)->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_InsertSqlite(benchmark::State &state)
{
    TimeEachNewCustomer(state, files().maker,
                        [](const RecordValues &values) { InsertRaw(rawInsert().db, rawInsert().q, values); });
}
BENCHMARK(BM_InsertSqlite)->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    fillWalkTable();
    auto &store = RecordStore::instance();
    store.OpenTable(files().walk);
    store.OpenTable(files().store);
    store.SelectTable(files().walk);
    if (store.RecordCount() != kCustomers) {
        std::fprintf(stderr, "the customer table holds %d records\n", store.RecordCount());
        return 1;
    }
    const qint64 storeChars = WalkStore();
    const qint64 rawChars = WalkSqlite(walkConnection());
    if (storeChars != rawChars) { // both sides must read the same values
        std::fprintf(stderr, "the walks read %lld and %lld characters\n", storeChars, rawChars);
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    double walkStore = 1e9, walkRaw = 1e9;
    for (int i = 0; i < 5; ++i) {
        walkStore = std::min(walkStore, Seconds([] { benchmark::DoNotOptimize(WalkStore()); }));
        walkRaw = std::min(walkRaw, Seconds([] { benchmark::DoNotOptimize(WalkSqlite(walkConnection())); }));
    }
    std::printf("walk of %d customers, 15 fields each: record store %.1f ms, SQLite SELECT %.1f ms, "
                "ratio %.2f (target at most 2)\n",
                kCustomers, walkStore * 1e3, walkRaw * 1e3, walkStore / walkRaw);

    std::vector<double> adds, inserts;
    for (int i = 0; i < 40; ++i) {
        const RecordValues a = files().maker.next(), b = files().maker.next();
        adds.push_back(Seconds([&] { AddThroughStore(a); }));
        inserts.push_back(Seconds([&] { InsertRaw(rawInsert().db, rawInsert().q, b); }));
    }
    const double add = Median(adds), insert = Median(inserts);
    std::printf("adding one customer with its commit (median of %zu): AddRecord %.2f ms, SQLite INSERT "
                "transaction %.2f ms, ratio %.2f (target at most 1.5)\n",
                adds.size(), add * 1e3, insert * 1e3, add / insert);
    store.CloseAllTables();
    return 0;
}
