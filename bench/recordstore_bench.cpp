// The record store against raw SQLite on the same files, measured in the same run:
//  (a) walking 100,000 customer records with GoTo and ReadField of all fifteen fields, against one sequential
//      SELECT of the same table file (the companion attached, its bytes joined in) reading the same values into
//      QString and QByteArray: ratio at most 2;
//  (b) AddRecord of one customer with its commit, against a one-row INSERT transaction with the same durability
//      (rollback journal, synchronous=FULL, same schema, companion attached): ratio at most 1.5.
// The files live in one temporary folder, so both sides write to the same disk.
#include "platform/RecordStore.h"
#include "platform/ShortCode.h"
#include "records/CustomerTable.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using platform::RecordStore;
using platform::RecordValues;

namespace {

// The walk table's size; main refuses to run unless the store counts exactly this many records in
// it.
constexpr int kCustomers = 100000;

// Deterministic customers of the usual shape, fourteen texts and an empty photo.
class CustomerMaker {
public:
    // Every call advances m_seed through several picks, so two makers started alike yield the same
    // customers in the same order. The braced list evaluates its picks left to right, which fixes
    // which pick feeds which field. The fourteenth text is the short code made from the name, and
    // the fifteenth value is an empty photo.
    RecordValues next()
    {
        const QString &city = pick(m_cities);
        const QString name = city + pick(m_words) + pick(m_trades) + pick(m_forms);
        // Domain and phone take m_seed as it stands after the four name picks, so they follow the
        // same sequence.
        const QString domain = QStringLiteral("c%1").arg(m_seed % 100000);
        const QString phone = QStringLiteral("0%1-%2").arg(571 + m_seed % 300).arg(80000000 + m_seed % 9999999);
        return {name,
                city + QStringLiteral("市") + pick(m_streets) + QStringLiteral("%1号").arg(1 + m_seed % 400),
                pick(m_surnames) + pick(m_given),
                phone,
                QStringLiteral("139%1").arg(10000000 + m_seed % 89999999),
                phone,
                m_seed % 3 ? QString() : QStringLiteral("0%1-%2").arg(571 + m_seed % 300).arg(80000000 + m_seed % 77),
                m_seed % 2 ? QString() : phone,
                QStringLiteral("www.%1.com.cn").arg(domain),
                QStringLiteral("sales@%1.com").arg(domain),
                city,
                QStringLiteral("%1").arg(100000 + m_seed % 800000),
                platform::MakeShortCode(name),
                m_seed % 4 ? QString() : pick(m_remarks),
                QByteArray()};
    }

private:
    const QString &pick(const QStringList &list)
    {
        // Unsigned arithmetic wraps modulo 2^32. The low 8 bits are dropped before taking the
        // index because a power-of-two LCG's low bits repeat with short periods. For a 15-entry
        // list the index is (m_seed >> 8) % 15, always in 0..14.
        m_seed = m_seed * 1664525u + 1013904223u; // a fixed linear congruential sequence
        return list.at(int((m_seed >> 8) % quint32(list.size())));
    }
    // A fixed start, so every run writes the same customers.
    quint32 m_seed = 20050308;
    // Lists are split on ASCII spaces only, so a remark holding a full-width comma stays one
    // entry.
    const QStringList m_cities = QString("北京 上海 广州 深圳 杭州 南京 武汉 成都 重庆 天津 西安 长沙 郑州 济南 青岛 "
                                         "厦门 福州 合肥 昆明 南宁 沈阳 长春 哈尔滨 石家庄 太原 苏州 无锡 宁波")
                                     .split(' ');
    const QStringList m_words =
        QString("华信 宏达 金鑫 永盛 恒通 新世纪 东方 长城 天成 瑞丰 鼎盛 聚源 汇丰 博远 安泰").split(' ');
    const QStringList m_trades =
        QString("科技 贸易 实业 电子 机械 建材 服装 食品 物流 化工 印务 医药 软件 装饰 五金").split(' ');
    const QStringList m_forms = QString("有限公司 有限责任公司 股份有限公司 商行 经营部 厂").split(' ');
    const QStringList m_streets =
        QString("文三路 中山路 解放路 人民路 建设路 长江路 和平街 新华街 工业园区").split(' ');
    const QStringList m_surnames = QString("王 李 张 刘 陈 杨 赵 黄 周 吴 徐 孙 欧阳").split(' ');
    const QStringList m_given = QString("建国 丽华 伟 芳 强 敏 秀英 志明 海燕 晓东").split(' ');
    const QStringList m_remarks =
        QString("老客户，每月结算 需开增值税发票 春节前联系 只收现金 由分公司对接").split(' ');
};

// Prints "what: message" when a connection is given, or "what" alone, then ends the process with
// status 1; callers need no error path after it.
[[noreturn]] void die(const char *what, sqlite3 *db = nullptr)
{
    std::fprintf(stderr, "%s%s%s\n", what, db ? ": " : "", db ? sqlite3_errmsg(db) : "");
    std::exit(1);
}

// For statements that return no rows; on any failure the SQL text itself becomes the message.
void exec(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        die(sql, db);
}

sqlite3 *openRaw(const QString &path)
{
    sqlite3 *db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file fails here instead of making an empty database.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        die("open", db);
    // The rollback journal and full sync give the raw side the durability the comparison in (b)
    // calls for.
    exec(db, "PRAGMA journal_mode=DELETE");
    exec(db, "PRAGMA synchronous=FULL");
    const QByteArray attach =
        QStringLiteral("ATTACH DATABASE '%1' AS edt").arg(RecordStore::CompanionPath(path)).toUtf8();
    exec(db, attach.constData());
    exec(db, "PRAGMA edt.journal_mode=DELETE");
    exec(db, "PRAGMA edt.synchronous=FULL");
    return db;
}

void bindText(sqlite3_stmt *q, int i, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is destroyed when this function
    // returns.
    sqlite3_bind_text(q, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Binds only the fourteen texts with bytemask 0; no row goes to the companion, so the walk's LEFT
// JOIN yields NULL for these photos.
const char *kInsert = "INSERT INTO tf_records(bytemask, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14) "
                      "VALUES(0, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)";

struct Files {
    QTemporaryDir dir;
    QString walk;  // 100,000 customers, filled once
    QString store; // AddRecord through the record store
    QString raw;   // the raw INSERT baseline
    // One maker shared by both sides of (b), so every added customer is a new one.
    CustomerMaker maker;
};

Files &files()
{
    // Built on first use and kept until exit, so the temporary folder outlives all benchmarks.
    static Files f;
    return f;
}

// The customer table is created by the store and filled in one raw transaction: the same file the program would
// hold after years of adding, without waiting 100,000 commits for it.
void fillWalkTable()
{
    Files &f = files();
    f.walk = f.dir.filePath("khb.edb");
    // The store makes the schema and companion; only the rows are written raw.
    RecordStore::CreateTable(f.walk, customer::TableFields());
    sqlite3 *db = openRaw(f.walk);
    exec(db, "BEGIN");
    sqlite3_stmt *q = nullptr;
    if (sqlite3_prepare_v2(db, kInsert, -1, &q, nullptr) != SQLITE_OK)
        die("prepare", db);
    // A maker of its own, separate from files().maker, so the walk table's contents do not depend
    // on (b).
    CustomerMaker maker;
    // All 100,000 rows go into the single transaction begun above, so the fill pays one commit.
    for (int n = 0; n < kCustomers; ++n) {
        const RecordValues values = maker.next();
        for (int i = 0; i < 14; ++i)
            bindText(q, i + 1, values[i].toString());
        if (sqlite3_step(q) != SQLITE_DONE)
            die("insert", db);
        sqlite3_reset(q);
    }
    sqlite3_finalize(q);
    exec(db, "COMMIT");
    sqlite3_close(db);

    f.store = f.dir.filePath("store.edb");
    f.raw = f.dir.filePath("raw.edb");
    // Both insert targets start empty with the same schema, so (b) compares like with like.
    RecordStore::CreateTable(f.store, customer::TableFields());
    RecordStore::CreateTable(f.raw, customer::TableFields());
}

// ---- (a) walking -------------------------------------------------------------------------------------------------

qint64 WalkStore()
{
    auto &store = RecordStore::instance();
    // Reselected on each call, since (b) selects another table on the same store.
    store.SelectTable(files().walk);
    qint64 chars = 0;
    const int count = store.RecordCount();
    // Records are numbered from 1; the sum of field lengths lets main check that both walks read
    // the same values.
    for (int n = 1; n <= count; ++n) {
        store.GoTo(n);
        for (int field = 1; field <= 14; ++field)
            chars += store.ReadField(field).toString().size();
        // The photo is counted in bytes, matching the byte count on the SQLite side.
        chars += store.ReadField(15).toByteArray().size();
    }
    return chars;
}

qint64 WalkSqlite(sqlite3 *db)
{
    sqlite3_stmt *q = nullptr;
    // ORDER BY r.id walks in the same order as GoTo; LEFT JOIN keeps records with no companion
    // row.
    if (sqlite3_prepare_v2(db,
                           "SELECT r.f1, r.f2, r.f3, r.f4, r.f5, r.f6, r.f7, r.f8, r.f9, r.f10, r.f11, r.f12, r.f13, "
                           "r.f14, b.f15 FROM tf_records r LEFT JOIN edt.tf_bytes b ON b.id = r.id ORDER BY r.id",
                           -1, &q, nullptr) != SQLITE_OK)
        die("prepare", db);
    qint64 chars = 0;
    while (sqlite3_step(q) == SQLITE_ROW) {
        for (int col = 0; col < 14; ++col) {
            const QString value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, col)),
                                                    sqlite3_column_bytes(q, col));
            chars += value.size();
        }
        // A NULL photo gives a null pointer and zero bytes, hence an empty array, as ReadField(15)
        // gives.
        const QByteArray photo(static_cast<const char *>(sqlite3_column_blob(q, 14)), sqlite3_column_bytes(q, 14));
        chars += photo.size();
    }
    sqlite3_finalize(q);
    return chars;
}

sqlite3 *walkConnection()
{
    // Opened once and kept open, so connection setup stays out of every measured walk.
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
    // Selecting is part of each measured add, as the program would do before adding.
    store.SelectTable(files().store);
    store.AddRecord(values);
}

void InsertRaw(sqlite3 *db, sqlite3_stmt *q, const RecordValues &values)
{
    // IMMEDIATE takes the write lock at the start; one row per transaction, so each COMMIT pays
    // the full sync as AddRecord's commit does.
    exec(db, "BEGIN IMMEDIATE");
    for (int i = 0; i < 14; ++i)
        bindText(q, i + 1, values[i].toString());
    if (sqlite3_step(q) != SQLITE_DONE)
        die("insert", db);
    sqlite3_reset(q);
    exec(db, "COMMIT");
}

struct RawInsert {
    // A default member initializer runs before the constructor body, so the connection exists
    // before the statement is prepared.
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
    // One prepared statement reused by every raw insert; only its bindings change.
    static RawInsert raw;
    return raw;
}

void BM_AddRecord(benchmark::State &state)
{
    for (auto _ : state) {
        // Making the values stays out of the timing, on both sides alike.
        state.PauseTiming();
        const RecordValues values = files().maker.next();
        state.ResumeTiming();
        AddThroughStore(values);
    }
}
// A fixed count, since every iteration makes the table one row larger.
BENCHMARK(BM_AddRecord)->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_InsertSqlite(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const RecordValues values = files().maker.next();
        state.ResumeTiming();
        InsertRaw(rawInsert().db, rawInsert().q, values);
    }
}
BENCHMARK(BM_InsertSqlite)->Iterations(50)->Unit(benchmark::kMillisecond);

// ---- ratios from interleaved rounds, so that both sides meet the same machine state ------------------------------

template <typename F> double Seconds(F &&round)
{
    const auto start = std::chrono::steady_clock::now();
    round();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy so the caller's order stays. With 40 values the index is 20, the upper of the two
// middle ones. Expects a nonempty vector.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Must come first: it sets the paths that files() hands to every later step.
    fillWalkTable();
    auto &store = RecordStore::instance();
    store.OpenTable(files().walk);
    store.OpenTable(files().store);
    store.SelectTable(files().walk);
    if (store.RecordCount() != kCustomers) {
        std::fprintf(stderr, "the customer table holds %d records\n", store.RecordCount());
        return 1;
    }
    // An unmeasured first walk on each side; unequal counts end the run before any timing.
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
    // Rounds alternate sides, and the fastest of five counts for each.
    for (int i = 0; i < 5; ++i) {
        walkStore = std::min(walkStore, Seconds([] { benchmark::DoNotOptimize(WalkStore()); }));
        walkRaw = std::min(walkRaw, Seconds([] { benchmark::DoNotOptimize(WalkSqlite(walkConnection())); }));
    }
    std::printf("walk of %d customers, 15 fields each: record store %.1f ms, SQLite SELECT %.1f ms, "
                "ratio %.2f (target at most 2)\n",
                kCustomers, walkStore * 1e3, walkRaw * 1e3, walkStore / walkRaw);

    std::vector<double> adds, inserts;
    for (int i = 0; i < 40; ++i) {
        // Both customers are made before either timing, and each side gets its own, so neither
        // inserts the same values twice.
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
