// Backup and restore of a whole data folder against the command-line tools on the same files, in the same run:
//  (a) backup (copies into the staging folder, packing, the archive synced and renamed into place) of a data
//      folder of about 500 MB (100,000 customers, nine in ten with a photo), against `tar -c | zstd -3` of the
//      same folder: throughput at least 0.8 of theirs;
//  (b) restore of that archive (unpacking and checking, the data files replaced all or nothing), against
//      `zstd -d | tar -x` of their archive: throughput at least 0.8 of theirs;
//  (c) peak memory of backup and of restore at about 50 MB and at about 500 MB of data, each in a process of its
//      own: the difference at most 32 MB.
// The photos are random bytes, which compress as little as real JPEG pictures do.
#include "BenchTiming.h"
#include "dataset/DataSet.h"
#include "maintenance/BackupSet.h"
#include "maintenance/DataRestore.h"
#include "platform/store/api/RecordStore.h"
#include "records/model/CustomerTable.h"
#include "regions/RegionTable.h"
#include "users/UserTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

using bench::Median;
using bench::Seconds;
using platform::RecordStore;

namespace {

constexpr int kLargeSet = 100000;
constexpr int kSmallSet = 10000;
constexpr int kPhotoBytes = 5400;

[[noreturn]] void die(const char *what, sqlite3 *db = nullptr)
{
    std::fprintf(stderr, "%s%s%s\n", what, db ? ": " : "", db ? sqlite3_errmsg(db) : "");
    std::exit(1);
}

void exec(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        die(sql, db);
}

void bindText(sqlite3_stmt *q, int i, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(q, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

sqlite3_stmt *prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *q = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) != SQLITE_OK)
        die(sql, db);
    return q;
}

// The customer table is created by the store and filled in one raw transaction, with the rows the store writes
// (a record row, and its photo in the companion, marked in the record's byte mask).
void fillCustomers(const QString &path, int customers)
{
    RecordStore::CreateTable(path, records::TableFields());
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        die("open", db);
    exec(db, QStringLiteral("ATTACH DATABASE '%1' AS edt").arg(RecordStore::CompanionPath(path)).toUtf8());
    exec(db, "BEGIN");
    sqlite3_stmt *record = prepare(db, "INSERT INTO tf_records(bytemask, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, "
                                       "f11, f12, f13, f14) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
                                       "?12, ?13, ?14, ?15)");
    sqlite3_stmt *photo = prepare(db, "INSERT INTO edt.tf_bytes(id, f15) VALUES(?1, ?2)");
    QRandomGenerator random(20240613);
    QByteArray picture(kPhotoBytes, Qt::Uninitialized);
    for (int n = 1; n <= customers; ++n) {
        const bool withPhoto = n % 10 != 0;
        sqlite3_bind_int64(record, 1, withPhoto ? qint64(1) << 15 : 0);
        for (int field = 1; field <= 14; ++field)
            bindText(record, field + 1, QStringLiteral("客户%1的第%2项").arg(n).arg(field));
        if (sqlite3_step(record) != SQLITE_DONE)
            die("insert", db);
        sqlite3_reset(record);
        random.fillRange(reinterpret_cast<quint32 *>(picture.data()), kPhotoBytes / 4);
        sqlite3_bind_int64(photo, 1, sqlite3_last_insert_rowid(db));
        sqlite3_bind_blob(photo, 2, picture.constData(), withPhoto ? kPhotoBytes : 0, SQLITE_STATIC);
        if (sqlite3_step(photo) != SQLITE_DONE)
            die("insert photo", db);
        sqlite3_reset(photo);
    }
    sqlite3_finalize(record);
    sqlite3_finalize(photo);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        die("cannot write a data file");
}

// A program folder with a full data folder: the three tables, the company file, templates and music.
QString makeProgramFolder(const QString &folder, int customers)
{
    const QString data = folder + "/data/";
    QDir().mkpath(data);
    fillCustomers(data + "khb.edb", customers);
    RecordStore::CreateTable(data + "qyb.edb", regions::TableFields());
    RecordStore::CreateTable(data + "yhb.edb", users::TableFields());
    writeFile(data + "khda.ini", "[jbxx]\r\ngsmc=Tallyfern\r\n");
    QRandomGenerator random(7);
    for (const QString &name : dataset::BackupSetFiles()) {
        if (!QFile::exists(data + name)) {
            QByteArray bytes(40000, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            writeFile(data + name, bytes);
        }
    }
    return folder + "/";
}

qint64 folderBytes(const QString &folder)
{
    qint64 bytes = 0;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files))
        bytes += file.size();
    return bytes;
}

void run(const QString &command)
{
    if (std::system(command.toLocal8Bit().constData()) != 0)
        die(command.toLocal8Bit().constData());
}

struct Sets {
    QTemporaryDir dir{QDir::currentPath() + "/maintenance-bench-XXXXXX"};
    QString large, small;
    QString archive() const { return dir.filePath("large.wbak"); }
    QString tarArchive() const { return dir.filePath("large.tar.zst"); }
    QString tarTarget() const { return dir.filePath("untarred"); }
};

Sets &sets()
{
    static Sets s;
    return s;
}

void backUp(const QString &program, const QString &archive)
{
    const QString failure = maintenance::RunBackup(program, program + "data/", archive, [](int) {});
    if (!failure.isEmpty())
        die(failure.toLocal8Bit().constData());
}

void restore(const QString &program, const QString &archive)
{
    const QString failure = maintenance::DataRestore(program, program + "data/").run(archive, [](int) {});
    if (!failure.isEmpty())
        die(failure.toLocal8Bit().constData());
}

void tarZstd(const QString &program, const QString &archive)
{
    run(QStringLiteral("tar -cf - -C '%1' data | zstd -3 -q -f -o '%2'").arg(program, archive));
}

void unzstdTar(const QString &archive, const QString &target)
{
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    run(QStringLiteral("zstd -d -q -c '%1' | tar -xf - -C '%2'").arg(archive, target));
}

void BM_Backup(benchmark::State &state)
{
    for (auto _ : state)
        backUp(sets().large, sets().archive());
}
BENCHMARK(BM_Backup)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_TarZstd(benchmark::State &state)
{
    for (auto _ : state)
        tarZstd(sets().large, sets().tarArchive());
}
BENCHMARK(BM_TarZstd)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_Restore(benchmark::State &state)
{
    for (auto _ : state)
        restore(sets().large, sets().archive());
}
BENCHMARK(BM_Restore)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_ZstdTar(benchmark::State &state)
{
    for (auto _ : state)
        unzstdTar(sets().tarArchive(), sets().tarTarget());
}
BENCHMARK(BM_ZstdTar)->Iterations(2)->Unit(benchmark::kMillisecond);

// Runs this program again to back up or restore one program folder, and answers the peak resident memory of
// that process in MB (VmHWM: the process's own high-water mark, which starts afresh with the new program).
double PeakMegabytes(const char *self, const char *operation, const QString &program, const QString &archive)
{
    const QString command = QStringLiteral("'%1' --peak-memory %2 '%3' '%4'")
                                .arg(QFile::decodeName(self), QString::fromLatin1(operation), program, archive);
    FILE *child = popen(command.toLocal8Bit().constData(), "r");
    double kilobytes = -1;
    if (!child || std::fscanf(child, "%lf", &kilobytes) != 1 || pclose(child) != 0)
        die("the memory measurement failed");
    return kilobytes / 1024.0;
}

double OwnPeakKilobytes()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        die("cannot read /proc/self/status");
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble();
    die("no VmHWM");
}

int MeasureOne(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    const QString program = QFile::decodeName(argv[3]), archive = QFile::decodeName(argv[4]);
    if (qstrcmp(argv[2], "backup") == 0)
        backUp(program, archive);
    else
        restore(program, archive);
    std::printf("%.0f\n", OwnPeakKilobytes());
    return 0;
}

// What the step before left for the kernel to write (the command-line tools do not wait for the disk) is written
// first, so that neither side pays for the other's writes.
template <typename Step> double afterSync(Step step)
{
    ::sync();
    return Seconds(step);
}

void checkRestoredTable(const QString &program, int customers)
{
    auto &store = RecordStore::instance();
    const QString table = program + "data/khb.edb";
    store.OpenTable(table);
    store.SelectTable(table);
    store.GoTo(customers);
    if (store.RecordCount() != customers || store.ReadBytes(records::kPhoto).size() != 0 ||
        (store.GoTo(customers - 1), store.ReadBytes(records::kPhoto).size() != kPhotoBytes))
        die("the restored customer table differs");
    store.CloseAllTables();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--peak-memory") == 0)
        return MeasureOne(argc, argv);

    Sets &s = sets();
    s.large = makeProgramFolder(s.dir.filePath("large"), kLargeSet);
    s.small = makeProgramFolder(s.dir.filePath("small"), kSmallSet);
    std::printf("data folders: %.0f MB (%d customers) and %.0f MB (%d customers)\n",
                folderBytes(s.large + "data") / 1e6, kLargeSet, folderBytes(s.small + "data") / 1e6, kSmallSet);
    backUp(s.large, s.archive());
    tarZstd(s.large, s.tarArchive());
    restore(s.large, s.archive());
    checkRestoredTable(s.large, kLargeSet);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::vector<double> backups, tars, restores, untars;
    for (int i = 0; i < 5; ++i) {
        backups.push_back(afterSync([&] { backUp(s.large, s.archive()); }));
        tars.push_back(afterSync([&] { tarZstd(s.large, s.tarArchive()); }));
        restores.push_back(afterSync([&] { restore(s.large, s.archive()); }));
        untars.push_back(afterSync([&] { unzstdTar(s.tarArchive(), s.tarTarget()); }));
    }
    checkRestoredTable(s.large, kLargeSet);
    const double backup = Median(backups), tar = Median(tars), restored = Median(restores), untar = Median(untars);
    std::printf("backup of %.0f MB (median of %zu): %.2f s, tar -c | zstd -3: %.2f s, throughput ratio %.2f "
                "(target at least 0.8)\n",
                folderBytes(s.large + "data") / 1e6, backups.size(), backup, tar, tar / backup);
    std::printf("archive sizes: ours (zstd level 1, photos at a fast level) %.1f MB, tar with zstd -3 %.1f MB\n",
                QFileInfo(s.archive()).size() / 1e6, QFileInfo(s.tarArchive()).size() / 1e6);
    std::printf("restore of that archive: %.2f s, zstd -d | tar -x: %.2f s, throughput ratio %.2f "
                "(target at least 0.8)\n",
                restored, untar, untar / restored);

    const QString smallArchive = s.dir.filePath("small.wbak");
    const double backupSmall = PeakMegabytes(argv[0], "backup", s.small, smallArchive);
    const double backupLarge = PeakMegabytes(argv[0], "backup", s.large, s.archive());
    const double restoreSmall = PeakMegabytes(argv[0], "restore", s.small, smallArchive);
    const double restoreLarge = PeakMegabytes(argv[0], "restore", s.large, s.archive());
    std::printf("peak memory of backup: %.1f MB at 50 MB, %.1f MB at 500 MB, difference %.1f MB (target at most 32)\n",
                backupSmall, backupLarge, backupLarge - backupSmall);
    std::printf("peak memory of restore: %.1f MB at 50 MB, %.1f MB at 500 MB, difference %.1f MB (target at most "
                "32)\n",
                restoreSmall, restoreLarge, restoreLarge - restoreSmall);
    return 0;
}
