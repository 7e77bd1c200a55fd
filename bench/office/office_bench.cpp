// The office backend of the record store against raw libpq on the same server, measured in the same run:
//  (a) walking 100,000 customers through the record store (GoTo and ReadField of all fifteen fields), against one
//      raw SELECT of the same rows read into QString and QByteArray: ratio at most 1.5;
//  (b) AddRecord of one customer with its commit, against a raw one-row INSERT (its own commit) into a table of the
//      same schema, triggers included: ratio at most 1.5.
// The benchmark starts its own throwaway cluster on a Unix socket (fsync off: both sides alike, and the measure
// is the store's own cost rather than the disk's).
#include "BenchCustomers.h"
#include "BenchTiming.h"
#include "platform/store/api/RecordStore.h"
#include "records/model/CustomerTable.h"
#include "support/PostgresCluster.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace bench;

namespace {

constexpr int kCustomers = 100000;

struct Office {
    PostgresCluster cluster;
    QTemporaryDir dir; // names the tables; on the server no file is made
    QString walk = dir.filePath("khb.edb");
    QString added = dir.filePath("added.edb");
    PGconn *raw = nullptr;
    CustomerMaker maker;
};

Office &office()
{
    static Office o;
    return o;
}

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

PGresult *checked(PGresult *result)
{
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        fail(QString::fromUtf8(PQresultErrorMessage(result)));
    return result;
}

// The customer table, its twin for the raw INSERT and the table AddRecord writes to, all made by the store on the
// server; the customers are added in one transaction.
void setUp()
{
    Office &o = office();
    if (!o.cluster.error().isEmpty())
        fail(o.cluster.error());
    auto &store = RecordStore::instance();
    store.UseServerTables(o.cluster.conninfo(),
                          {{o.walk, "customers"}, {o.added, "added"}, {o.dir.filePath("raw.edb"), "raw_added"}});
    for (const QString &table : {o.walk, o.added, o.dir.filePath("raw.edb")})
        RecordStore::CreateTable(table, records::TableFields());
    store.OpenTable(o.walk);
    store.OpenTable(o.added);
    store.SelectTable(o.walk);
    CustomerMaker maker;
    int count = 0;
    const double fill = Seconds([&] {
        store.AddRecords([&](RecordValues &values) {
            values = maker.next();
            return ++count <= kCustomers;
        });
    });
    std::printf("adding %d customers through AddRecords, one transaction: %.2f s\n", kCustomers, fill);
    o.raw = PQconnectdb(o.cluster.conninfo().toUtf8().constData());
    if (PQstatus(o.raw) != CONNECTION_OK)
        fail(QString::fromUtf8(PQerrorMessage(o.raw)));
}

// ---- (a) walking -------------------------------------------------------------------------------------------------

qint64 WalkStore()
{
    auto &store = RecordStore::instance();
    store.SelectTable(office().walk);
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

qint64 WalkRawSelect()
{
    PGresult *rows = checked(PQexecParams(office().raw,
                                          "SELECT f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15 "
                                          "FROM customers ORDER BY id",
                                          0, nullptr, nullptr, nullptr, nullptr, 1));
    qint64 chars = 0;
    for (int row = 0; row < PQntuples(rows); ++row) {
        for (int col = 0; col < 14; ++col)
            chars += QString::fromUtf8(PQgetvalue(rows, row, col), PQgetlength(rows, row, col)).size();
        chars += QByteArray(PQgetvalue(rows, row, 14), PQgetlength(rows, row, 14)).size();
    }
    PQclear(rows);
    return chars;
}

void BM_WalkRecordStore(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(WalkStore());
}
BENCHMARK(BM_WalkRecordStore)->Unit(benchmark::kMillisecond);

void BM_WalkRawSelect(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(WalkRawSelect());
}
BENCHMARK(BM_WalkRawSelect)->Unit(benchmark::kMillisecond);

// ---- (b) adding one customer -------------------------------------------------------------------------------------

void AddThroughStore(const RecordValues &values)
{
    auto &store = RecordStore::instance();
    store.SelectTable(office().added);
    store.AddRecord(values);
}

void InsertRaw(const RecordValues &values)
{
    std::vector<QByteArray> texts;
    std::vector<const char *> params;
    for (int i = 0; i < 15; ++i)
        texts.push_back(i < 14 ? values[i].toString().toUtf8() : values[i].toByteArray());
    for (const QByteArray &text : texts)
        params.push_back(text.constData());
    PQclear(checked(PQexecParams(office().raw,
                                 "INSERT INTO raw_added(f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, "
                                 "f15) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15)",
                                 15, nullptr, params.data(), nullptr, nullptr, 0)));
}

void BM_AddRecord(benchmark::State &state)
{
    TimeEachNewCustomer(state, office().maker, AddThroughStore);
}
BENCHMARK(BM_AddRecord)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_InsertRaw(benchmark::State &state)
{
    TimeEachNewCustomer(state, office().maker, InsertRaw);
}
BENCHMARK(BM_InsertRaw)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    setUp();
    auto &store = RecordStore::instance();
    if (store.RecordCount() != kCustomers)
        fail(QStringLiteral("the customer table holds %1 records").arg(store.RecordCount()));
    const qint64 storeChars = WalkStore(), rawChars = WalkRawSelect();
    if (storeChars != rawChars) // both sides must read the same values
        fail(QStringLiteral("the walks read %1 and %2 characters").arg(storeChars).arg(rawChars));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    double walkStore = 1e9, walkRaw = 1e9;
    for (int i = 0; i < 5; ++i) {
        walkStore = std::min(walkStore, Seconds([] { benchmark::DoNotOptimize(WalkStore()); }));
        walkRaw = std::min(walkRaw, Seconds([] { benchmark::DoNotOptimize(WalkRawSelect()); }));
    }
    std::printf("walk of %d customers on the office database, 15 fields each: record store %.1f ms, libpq SELECT "
                "%.1f ms, ratio %.2f (target at most 1.5)\n",
                kCustomers, walkStore * 1e3, walkRaw * 1e3, walkStore / walkRaw);

    std::vector<double> adds, inserts;
    for (int i = 0; i < 200; ++i) {
        const RecordValues a = office().maker.next(), b = office().maker.next();
        adds.push_back(Seconds([&] { AddThroughStore(a); }));
        inserts.push_back(Seconds([&] { InsertRaw(b); }));
    }
    const double add = Median(adds), insert = Median(inserts);
    std::printf("adding one customer with its commit (median of %zu): AddRecord %.3f ms, libpq INSERT %.3f ms, "
                "ratio %.2f (target at most 1.5)\n",
                adds.size(), add * 1e3, insert * 1e3, add / insert);
    store.CloseAllTables();
    store.UseServerTables({}, {});
    PQfinish(office().raw);
    return 0;
}
