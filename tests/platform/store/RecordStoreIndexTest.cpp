// Finding by exact value: the index answers what a walk of the records answers, through adding, changing,
// deleting, purging and clearing; a file without the index gets it; a file that cannot be written still finds.
// Runs against the backend TALLYFERN_TEST_BACKEND chooses (see StoreBackend).
#include "platform/store/api/RecordStore.h"
#include "support/StoreBackend.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace platform;

namespace {

std::vector<FieldDef> nameCodePhoto()
{
    return {{"名称", FieldType::Text}, {"简码", FieldType::Text}, {"相片", FieldType::Bytes}};
}

RecordValues row(const QString &name, const QString &code)
{
    return {name, code, QByteArray()};
}

// The columns of tf_records that an index of the file begins with.
QStringList fileIndexedColumns(const QString &path)
{
    // Opens the file read-only, so the check never writes to the file; aReadOnlyFileStillFinds
    // relies on that when it compares the file's bytes afterwards. If the open fails, the list
    // stays empty, and sqlite3_close accepts the null handle.
    sqlite3 *db = nullptr;
    QStringList columns;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *q = nullptr;
        // Pairs each index of tf_records with its columns and keeps only the column at position 0,
        // the one the index begins with. The result is sorted by column name, so
        // QStringList({"f1", "f2"}) matches whatever order the indexes were created in.
        sqlite3_prepare_v2(db,
                           "SELECT i.name FROM pragma_index_list('tf_records') l, pragma_index_info(l.name) i "
                           "WHERE i.seqno = 0 ORDER BY i.name",
                           -1, &q, nullptr);
        // Tests q before stepping, so a failed prepare gives an empty list instead of stepping a
        // null statement.
        while (q && sqlite3_step(q) == SQLITE_ROW)
            columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, 0)));
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return columns;
}

// The first record whose field holds the text, by walking: what FindByValue must answer.
int walkedTo(RecordStore &store, int field, const QString &text)
{
    // Moves the current record as it goes, so callers cannot count on the pointer afterwards. It
    // returns 0 when no record from 1 to RecordCount holds the text, which is the not-found answer
    // FindByValue is compared with.
    for (int n = 1; n <= store.RecordCount(); ++n) {
        store.GoTo(n);
        if (store.ReadText(field) == text)
            return n;
    }
    return 0;
}

} // namespace

// Every test shares the one RecordStore instance. cleanup closes all its tables after each test,
// so no test inherits an open or selected table. Files live in m_dir and go away with it.
class RecordStoreIndexTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    RecordStore &store = RecordStore::instance();
    StoreBackend m_backend;

    QString path(const QString &file) const { return m_dir.path() + "/" + file; }

    void createTable(const QString &file)
    {
        // Hands the path to the backend first and only then creates the table, so on the server
        // the table exists under the name that indexedColumns later looks up through serverName.
        m_backend.place(store, path(file));
        RecordStore::CreateTable(path(file), nameCodePhoto());
    }

    // The field columns that an index of the table begins with, in the file or on the server.
    QStringList indexedColumns(const QString &file)
    {
        // The file backend reads the SQLite file directly. The server lists the first key column
        // of each non-primary index, comma-joined in name order.
        if (!m_backend.onServer())
            return fileIndexedColumns(path(file));
        const QString columns = m_backend.cluster().query(
            QStringLiteral("SELECT string_agg(a.attname, ',' ORDER BY a.attname) FROM pg_index i "
                           "JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0] "
                           "WHERE i.indrelid = '%1'::regclass AND NOT i.indisprimary")
                .arg(m_backend.serverName(path(file))));
        // An empty result must become an empty list, because splitting an empty string on ','
        // gives one empty element.
        return columns.isEmpty() ? QStringList() : columns.split(',');
    }

    // Every probe found by the index where the walk finds it; the differences otherwise.
    QString differences(const QStringList &probes)
    {
        // Calls FindByValue before the walk for each probe, because walkedTo moves the pointer. A
        // mismatch reads like `field 1 "乙": 4, walk 2`. The result is empty when all 24
        // comparisons agree (2 fields × 12 probes).
        QStringList wrong;
        for (int field : {1, 2})
            for (const QString &probe : probes) {
                const int found = store.FindByValue(field, probe);
                const int walked = walkedTo(store, field, probe);
                if (found != walked)
                    wrong
                        << QStringLiteral("field %1 \"%2\": %3, walk %4").arg(field).arg(probe).arg(found).arg(walked);
            }
        return wrong.join("; ");
    }

private slots:
    // Fails the whole run at once when the backend chosen for the run could not be set up.
    void initTestCase() { QVERIFY2(m_backend.error().isEmpty(), qPrintable(m_backend.error())); }
    void cleanup() { store.CloseAllTables(); }

    void findsAgreeWithAWalkThroughEveryChange()
    {
        createTable("c.edb");
        store.OpenTable(path("c.edb"));
        // Asks for indexes on fields 1 and 2, which the check below finds as columns f1 and f2.
        store.IndexFields(path("c.edb"), {1, 2});
        store.SelectTable(path("c.edb"));
        QCOMPARE(indexedColumns("c.edb"), QStringList({"f1", "f2"}));
        // The probes include values never stored, the empty string (record 5's code), "B" beside
        // "b", and "甲 " with a trailing space. The index must therefore match exactly, with no
        // case folding or trimming, just as the walk does.
        const QStringList probes = {"甲", "乙", "丙", "丁", "戊", "j", "y", "b", "d", "", "B", "甲 "};
        // Logs the step's name with its differences, so a failed QVERIFY shows at which stage the
        // index and the walk parted.
        const auto check = [&](const char *step) {
            const QString wrong = differences(probes);
            return wrong.isEmpty() ? true : (qWarning("%s: %s", step, qPrintable(wrong)), false);
        };
        QVERIFY(check("empty"));
        // 乙/y is added twice, as records 2 and 4, so each find must give the lower number. 丁 gets
        // an empty code.
        for (const auto &[name, code] : {std::pair{"甲", "j"}, {"乙", "y"}, {"丙", "b"}, {"乙", "y"}, {"丁", ""}})
            store.AddRecord(row(QString::fromUtf8(name), code));
        QVERIFY(check("added"));
        QCOMPARE(store.FindByValue(1, "乙"), 2);
        QCOMPARE(store.FindByValue(2, ""), 5);
        store.GoTo(2);
        // Record 2 becomes 戊/b. The first 乙 is now record 4, and the first "b" is record 2, ahead
        // of 丙/b at 3.
        store.ModifyRecord(row("戊", "b"));
        QCOMPARE(store.FindByValue(1, "乙"), 4);
        QCOMPARE(store.FindByValue(2, "b"), 2);
        QCOMPARE(store.RecordNumber(), 2); // finding moves no pointer
        QVERIFY(check("changed"));
        store.GoTo(1);
        store.DeleteRecord();
        QVERIFY(check("marked deleted"));
        // Purging removes the marked 甲 and closes up the numbers to 戊, 丙, 乙, 丁. So 甲 is no longer
        // found, and 乙 moves from 4 to 3.
        store.PurgeDeleted();
        QVERIFY(check("purged"));
        QCOMPARE(store.FindByValue(1, "甲"), 0);
        QCOMPARE(store.FindByValue(1, "乙"), 3);
        // Appended as the fifth record after the purge, so "j" is found at 5.
        store.AddRecord(row("甲", "j"));
        QVERIFY(check("added after the purge"));
        QCOMPARE(store.FindByValue(2, "j"), 5);
        // Even with every record gone, the index must still agree with the walk for every probe.
        store.ClearTable();
        QVERIFY(check("cleared"));
    }

    void aTableWithoutTheIndexGetsItWhenOpened()
    {
        createTable("old.edb");
        store.OpenTable(path("old.edb"));
        store.SelectTable(path("old.edb"));
        for (const char *name : {"甲", "乙", "丙"})
            store.AddRecord(row(QString::fromUtf8(name), "x"));
        store.CloseTable(path("old.edb"));
        // A table that was never given IndexFields has no index of its own.
        QCOMPARE(indexedColumns("old.edb"), QStringList());

        store.OpenTable(path("old.edb"));
        store.IndexFields(path("old.edb"), {1});
        // Indexing on a later open adds the index to a table that already holds records.
        QCOMPARE(indexedColumns("old.edb"), QStringList({"f1"}));
        store.SelectTable(path("old.edb"));
        QCOMPARE(store.FindByValue(1, "丙"), 3);
        store.IndexFields(path("old.edb"), {1}); // asking again is harmless
        store.CloseTable(path("old.edb"));
        store.OpenTable(path("old.edb"));
        store.IndexFields(path("old.edb"), {1});
        // The list still holds a single "f1". Asking twice, or again after reopening, must not add
        // a second index, which would show as "f1" twice.
        QCOMPARE(indexedColumns("old.edb"), QStringList({"f1"}));
    }

    // A file that cannot be written (here: read by another user than its owner) cannot take an index; it is
    // searched by walking and left as it was.
    void aReadOnlyFileStillFinds()
    {
        // Permissions and helper processes only apply to table files.
        if (m_backend.onServer())
            QSKIP("a test of table files");
        // Group and others may list and enter the directory but cannot create files in it. Only
        // the owner can write there.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                                QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
        RecordStore::CreateTable(path("ro.edb"), nameCodePhoto());
        store.OpenTable(path("ro.edb"));
        store.SelectTable(path("ro.edb"));
        for (const char *name : {"甲", "乙", "丙", "乙"})
            store.AddRecord(row(QString::fromUtf8(name), "x"));
        store.CloseTable(path("ro.edb"));
        // Both the table and its companion become read-only for everyone. The table was closed
        // first, so the store holds no handle on them.
        for (const QString &file : {path("ro.edb"), path("ro.edt")})
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // A snapshot of the table's bytes, to show that the find changes nothing.
        const QByteArray before = [&] {
            QFile file(path("ro.edb"));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        QProcess finder;
        // Runs in the child before it starts the helper. It drops the supplementary groups, then
        // the group, then the user; the group must go before the user, since after setuid the
        // process can no longer change its group. Exit code 3 makes the exitCode check below fail.
        finder.setChildProcessModifier([] {
            if (::geteuid() == 0) { // root writes any file: look as the unprivileged user instead
                ::setgroups(0, nullptr);
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(3);
            }
        });
        // Asks the helper to find "乙" in field 1. 乙 is stored as records 2 and 4, so "2" shows the
        // first match wins even without an index.
        finder.start(PLATFORM_HELPER, {"find", path("ro.edb"), "1", "乙"});
        QVERIFY(finder.waitForFinished(20000));
        QVERIFY2(finder.exitCode() == 0, finder.readAllStandardError().constData());
        QCOMPARE(finder.readAllStandardOutput().trimmed(), QByteArray("2"));

        // After the find the file still has no index, and its bytes are unchanged.
        QCOMPARE(fileIndexedColumns(path("ro.edb")), QStringList());
        QFile file(path("ro.edb"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == before);
    }
};

QTEST_GUILESS_MAIN(RecordStoreIndexTest)
#include "RecordStoreIndexTest.moc"
