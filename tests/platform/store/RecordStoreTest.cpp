// Runs against the backend TALLYFERN_TEST_BACKEND chooses (see StoreBackend); the tests about table files only are
// skipped on the server.
#include "platform/store/api/RecordStore.h"
#include "support/StoreBackend.h"
#include "support/StoreTestRows.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <csignal>

using namespace platform;
using namespace storetest;

namespace {

} // namespace

// Each test uses the shared store instance; cleanup closes every table after each test. The tests
// that only concern table files skip themselves on the server.
class RecordStoreTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    RecordStore &store = RecordStore::instance();
    StoreBackend m_backend;

    QString path(const QString &file) const { return m_dir.path() + "/" + file; }

    // Order matters: the path goes to the backend, the table is created, then it is opened and
    // selected, so the test's calls act on it.
    void openFresh(const QString &file, const std::vector<FieldDef> &fields)
    {
        m_backend.place(store, path(file));
        RecordStore::CreateTable(path(file), fields);
        store.OpenTable(path(file));
        store.SelectTable(path(file));
    }

private slots:
    void initTestCase() { QVERIFY2(m_backend.error().isEmpty(), qPrintable(m_backend.error())); }
    void cleanup() { store.CloseAllTables(); }

    void numbersFollowAddingAndCloseUpAfterPurge()
    {
        openFresh("a.edb", nameCityPhoto());
        // The pointer follows each add, so after four records it stands on 4.
        for (const char *name : {"甲", "乙", "丙", "丁"})
            store.AddRecord(row(QString::fromUtf8(name), "北京"));
        QCOMPARE(store.RecordNumber(), 4);
        store.GoTo(2);
        // Deleting only marks a record, so the numbers do not shift yet and GoTo(3) still reaches
        // 丙.
        store.DeleteRecord();
        store.GoTo(3);
        store.DeleteRecord();
        QCOMPARE(store.RecordCount(), 4); // marked, not yet gone
        store.PurgeDeleted();
        QCOMPARE(names(store), QStringList({"甲", "丁"}));
        // 戊 closes up behind 甲 and 丁 as record 3, and that order survives closing and reopening.
        store.AddRecord(row("戊", "上海"));
        store.CloseTable(path("a.edb"));
        store.OpenTable(path("a.edb"));
        store.SelectTable(path("a.edb"));
        QCOMPARE(names(store), QStringList({"甲", "丁", "戊"}));
    }

    // An id stays with its record while the numbers close up, and is never given again: not after the record
    // with the highest id was deleted, not after the table was cleared, not after the file was opened anew.
    void idsStayWithTheirRecordsAndAreNeverGivenAgain()
    {
        openFresh("ids.edb", nameCityPhoto());
        QList<qint64> ids;
        for (const char *name : {"甲", "乙", "丙", "丁"}) {
            // Each record carries the photo "JPEG", so the check at the end can show that bytes
            // move with their record.
            store.AddRecord(row(QString::fromUtf8(name), "北京", "JPEG"));
            // Right after AddRecord the current record is the new one, so RecordId gives its id.
            ids << store.RecordId();
        }
        QCOMPARE(QSet<qint64>(ids.begin(), ids.end()).size(), 4);
        for (int n = 1; n <= 4; ++n)
            QCOMPARE(store.RecordIdAt(n), ids[n - 1]);
        // Numbers outside 1..4 have no record and give id 0, as does the position behind the last
        // record.
        QCOMPARE(store.RecordIdAt(0), 0);
        QCOMPARE(store.RecordIdAt(5), 0);
        store.GoTo(5);
        QCOMPARE(store.RecordId(), 0); // behind the last record

        // Deletes record 4 (丁, holding the highest id) and record 2. Marking shifts nothing, so
        // the numbers stay valid between the two deletes.
        for (int n : {4, 2}) {
            store.GoTo(n);
            store.DeleteRecord();
        }
        // After the purge only 甲 (1) and 丙 (2) remain. The ids of 乙 and 丁 map to no number.
        store.PurgeDeleted();
        QCOMPARE(store.RecordNumberOf(ids[2]), 2); // 丙 moved up and kept its id
        QCOMPARE(store.RecordNumberOf(ids[1]), 0);
        QCOMPARE(store.RecordNumberOf(ids[3]), 0);
        // 戊 must not take back 丁's id, even though 丁 held the highest id before it was purged.
        store.AddRecord(row("戊", "上海"));
        const qint64 fifth = store.RecordId();
        QVERIFY(!ids.contains(fifth));
        store.GoTo(2);
        QCOMPARE(store.ReadBytes(3), QByteArray("JPEG")); // 丙's photo went with it

        store.CloseTable(path("ids.edb"));
        store.OpenTable(path("ids.edb"));
        store.SelectTable(path("ids.edb"));
        // Ids survive a close and reopen unchanged, in record order.
        QCOMPARE(QList<qint64>({store.RecordIdAt(1), store.RecordIdAt(2), store.RecordIdAt(3)}),
                 QList<qint64>({ids[0], ids[2], fifth}));
        // Removes 戊, the holder of the highest id, then clears the table. The next record must
        // still get an id never given before.
        store.GoTo(3);
        store.DeleteRecord();
        store.PurgeDeleted();
        store.ClearTable();
        store.AddRecord(row("己", "上海"));
        QVERIFY(!ids.contains(store.RecordId()));
        QVERIFY(store.RecordId() != fifth);
    }

    // A table file written before ids were kept from reuse opens and reads as it is, untouched, and gets the mark
    // with its first change: its highest id is not given again.
    void aTableFromBeforeTheIdMarkGetsItWithItsFirstChange()
    {
        if (m_backend.onServer())
            QSKIP("a test of table files");
        RecordStore::CreateTable(path("old.edb"), {{"名称", FieldType::Text}});
        // Opens its own connection for each statement and closes it at once, so no handle stays
        // open across the store's calls. It returns column 0 of the first row, or -1 when the
        // statement yields no row, as DROP and INSERT do.
        const auto sql = [&](const char *statement) {
            sqlite3 *db = nullptr;
            sqlite3_open(QFile::encodeName(path("old.edb")).constData(), &db);
            sqlite3_stmt *q = nullptr;
            sqlite3_prepare_v2(db, statement, -1, &q, nullptr);
            const qint64 result = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : -1;
            sqlite3_finalize(q);
            sqlite3_close(db);
            return result;
        };
        // Counts schema objects named tf_highest_id: 1 when the mark is there, 0 when it is not.
        const char *marks = "SELECT count(*) FROM sqlite_master WHERE name = 'tf_highest_id'";
        // Drops the mark and inserts the rows straight into column f1, leaving the file as one
        // written before the mark existed.
        sql("DROP TABLE IF EXISTS tf_highest_id");
        sql("INSERT INTO tf_records(f1) VALUES('甲'), ('乙'), ('丙')");
        QCOMPARE(sql(marks), 0);
        store.OpenTable(path("old.edb"));
        store.SelectTable(path("old.edb"));
        QCOMPARE(names(store), QStringList({"甲", "乙", "丙"}));
        // Opening and reading the table must not add the mark.
        QCOMPARE(sql(marks), 0);
        const qint64 highest = store.RecordIdAt(3);
        store.GoTo(3);
        store.DeleteRecord();
        store.PurgeDeleted();
        // The purge is the first change, and it writes the mark.
        QCOMPARE(sql(marks), 1);
        store.AddRecord({QString("丁")});
        // The new id lies above the purged 丙's id, so the highest id is not given again.
        QVERIFY(store.RecordId() > highest);
        QCOMPARE(names(store), QStringList({"甲", "乙", "丁"}));
    }

    void pointerWalksAndStopsBehindTheLast()
    {
        openFresh("p.edb", nameCityPhoto());
        store.GoFirst();
        // On an empty table the first record is already behind the last.
        QVERIFY(store.IsPastLast()); // empty table
        store.AddRecord(row("一", ""));
        store.AddRecord(row("二", ""));
        store.GoFirst();
        QStringList walked;
        // Skip moves one record forward; the loop ends at the first position behind the last.
        while (!store.IsPastLast()) {
            walked << store.ReadText(1);
            store.Skip();
        }
        QCOMPARE(walked, QStringList({"一", "二"}));
        // Behind the last of two records the number is 3, one more than the count.
        QCOMPARE(store.RecordNumber(), 3);
        QCOMPARE(store.ReadText(1), QString()); // behind the last record fields read empty
        store.OpenTable(path("p.edb"));         // opening again is harmless
        QCOMPARE(store.RecordNumber(), 3);
    }

    void findSearchesForwardFromTheCurrentRecord()
    {
        openFresh("f.edb", nameCityPhoto());
        for (const char *city : {"北京", "上海", "北京", "广州"})
            store.AddRecord(row(QString::number(store.RecordCount() + 1), QString::fromUtf8(city)));
        auto inBeijing = [&] { return store.ReadText(2) == "北京"; };
        // Starting on 2 (上海), Find stops on 3.
        store.GoTo(2);
        QVERIFY(store.Find(inBeijing));
        QCOMPARE(store.RecordNumber(), 3);
        // Skip moves to 4, and no record from 4 on matches: Find returns false and leaves the
        // pointer behind the last.
        store.Skip();
        QVERIFY(!store.Find(inBeijing));
        QVERIFY(store.IsPastLast());
        store.GoFirst();
        // From record 1 the match is 1 itself, so Find tests the current record before moving.
        QVERIFY(store.Find(inBeijing));
        QCOMPARE(store.RecordNumber(), 1);
    }

    void copyRecordsTakesConditionAndFieldList()
    {
        openFresh("src.edb", nameCityPhoto());
        store.AddRecord(row("甲", "北京", "JPEG-1"));
        store.AddRecord(row("乙", "上海", "JPEG-2"));
        store.AddRecord(row("丙", "北京"));
        const qint64 firstId = store.RecordIdAt(1), thirdId = store.RecordIdAt(3);
        // The condition reads the source's current record during the copy. The list sets both the
        // copy's fields and their order, photo before name.
        store.CopyRecords(path("copy.edb"), [&] { return store.ReadText(2) == "北京"; }, {"相片", "名称"});
        // Copying leaves the source selected, and CurrentTable reports it as a cleaned path.
        QCOMPARE(store.CurrentTable(), QDir::cleanPath(path("src.edb")));
        store.OpenTable(path("copy.edb"));
        store.SelectTable(path("copy.edb"));
        QCOMPARE(store.FieldCount(), 2);
        QCOMPARE(store.FieldName(1), QString("相片"));
        QCOMPARE(store.FieldTypeOf(1), FieldType::Bytes);
        QCOMPARE(store.RecordCount(), 2);
        store.GoTo(1);
        QCOMPARE(store.ReadBytes(1), QByteArray("JPEG-1"));
        QCOMPARE(store.ReadText(2), QString("甲"));
        store.GoTo(2);
        // 丙 had no photo, so its copied bytes are empty.
        QCOMPARE(store.ReadBytes(1), QByteArray());
        QCOMPARE(store.ReadText(2), QString("丙"));
        // the copy's records name the originals
        QCOMPARE(QList<qint64>({store.RecordIdAt(1), store.RecordIdAt(2)}), QList<qint64>({firstId, thirdId}));

        // without condition and list: everything, and the old copy is replaced
        store.SelectTable(path("src.edb"));
        // Unlike CreateTable, which throws on an existing table, CopyRecords writes over copy.edb.
        // The new copy has all three fields and all three records.
        store.CopyRecords(path("copy.edb"));
        store.SelectTable(path("copy.edb"));
        QCOMPARE(store.FieldCount(), 3);
        QCOMPARE(names(store), QStringList({"甲", "乙", "丙"}));
    }

    void companionExistsExactlyWithByteFields()
    {
        if (m_backend.onServer())
            QSKIP("a test of table files");
        // A table with only a text field gets no .edt companion; one with a bytes field does.
        RecordStore::CreateTable(path("t.edb"), {{"名称", FieldType::Text}});
        QVERIFY(!QFile::exists(path("t.edt")));
        RecordStore::CreateTable(path("b.edb"), nameCityPhoto());
        QVERIFY(QFile::exists(path("b.edt")));

        // byte values live in the companion and come back byte for byte
        store.OpenTable(path("b.edb"));
        store.SelectTable(path("b.edb"));
        // 70000 bytes. Because 7 is odd, i*7 cycles through all 256 byte values, zero included;
        // for example i = 37 gives 259, which is stored as 3.
        QByteArray photo(70000, '\0');
        for (int i = 0; i < photo.size(); ++i)
            photo[i] = char(i * 7);
        store.AddRecord(row("甲", "", photo));
        store.GoTo(1);
        QCOMPARE(store.ReadBytes(3), photo);
        // Writing an empty byte value clears what the companion held.
        store.ModifyRecord(row("甲", "", {}));
        store.GoTo(1);
        QCOMPARE(store.ReadBytes(3), QByteArray());
    }

    void damagedOrForeignFilesRaiseRunTimeErrors()
    {
        if (m_backend.onServer())
            QSKIP("a test of table files");
        QFile junk(path("junk.edb"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        // 4096 bytes of 'x' are not a table. The failed open must throw and must leave the path
        // not open.
        QVERIFY_THROWS_EXCEPTION(PlatformError, store.OpenTable(path("junk.edb")));
        QVERIFY(!store.IsOpen(path("junk.edb")));
        QVERIFY_THROWS_EXCEPTION(PlatformError, store.OpenTable(path("missing.edb")));

        // a table whose companion was lost
        openFresh("w.edb", nameCityPhoto());
        store.AddRecord(row("甲", "北京", "x"));
        store.CloseAllTables();
        // The companion is removed only after every table is closed; reopening the table without
        // it must throw.
        QVERIFY(QFile::remove(path("w.edt")));
        QVERIFY_THROWS_EXCEPTION(PlatformError, store.OpenTable(path("w.edb")));
    }

    void wrongTypesRaiseRunTimeErrorsAndWriteNothing()
    {
        openFresh("types.edb", nameCityPhoto());
        store.AddRecord(row("甲", "北京", "x"));
        store.GoTo(1);
        // Field 1 is text, field 3 is bytes, and there is no field 4. Each wrong read throws.
        QVERIFY_THROWS_EXCEPTION(PlatformError, store.ReadBytes(1));
        QVERIFY_THROWS_EXCEPTION(PlatformError, store.ReadText(3));
        QVERIFY_THROWS_EXCEPTION(PlatformError, store.ReadField(4));
        // A text value for the bytes field throws, and so do two values for three fields. The
        // AddRecords callback always returns true, so only that throw ends the call.
        QVERIFY_THROWS_EXCEPTION(PlatformError, store.AddRecord({QString("乙"), QString("上海"), QString("文本")}));
        QVERIFY_THROWS_EXCEPTION(PlatformError, store.AddRecords([](RecordValues &values) {
            values = {QString("乙"), QString("上海")};
            return true;
        }));
        // Nothing from the refused adds was written, before or after reopening.
        QCOMPARE(store.RecordCount(), 1);
        store.CloseAllTables();
        store.OpenTable(path("types.edb"));
        store.SelectTable(path("types.edb"));
        QCOMPARE(names(store), QStringList{"甲"});
    }

    // Whichever backend holds it, a table exists once created and is never created over.
    void aTableExistsOnceCreatedAndIsNeverReplaced()
    {
        m_backend.place(store, path("e.edb"));
        QVERIFY(!RecordStore::TableExists(path("e.edb")));
        RecordStore::CreateTable(path("e.edb"), nameCityPhoto());
        QVERIFY(RecordStore::TableExists(path("e.edb")));
        // A table file appears on disk only with the file backend.
        QCOMPARE(QFileInfo::exists(path("e.edb")), !m_backend.onServer());
        store.OpenTable(path("e.edb"));
        store.SelectTable(path("e.edb"));
        store.AddRecord(row("甲", "北京"));
        // Creating over the existing table throws. After reopening, the table still has its three
        // fields and 甲.
        QVERIFY_THROWS_EXCEPTION(PlatformError, RecordStore::CreateTable(path("e.edb"), {{"名称", FieldType::Text}}));
        store.CloseAllTables();
        store.OpenTable(path("e.edb"));
        store.SelectTable(path("e.edb"));
        QCOMPARE(store.FieldCount(), 3);
        QCOMPARE(names(store), QStringList{"甲"});
    }

    // A conditional write that names the version last read is written; on a record that is no more it is Gone.
    // (A version that moved on is refused: ServerTableTest, with two workstations.)
    void writesNamingTheVersionLastReadAreWritten()
    {
        openFresh("v.edb", nameCityPhoto());
        store.AddRecord(row("甲", "北京"));
        store.AddRecord(row("乙", "上海"));
        store.GoTo(1);
        const qint64 first = store.RecordVersion();
        // On the server a new record is version 1 and a write moves it to 2. Table files report 0
        // before and after.
        QCOMPARE(first, m_backend.onServer() ? 1 : 0);
        QCOMPARE(store.ModifyRecordIf(first, row("甲改", "北京", "photo")), WriteOutcome::Written);
        QCOMPARE(store.RecordVersion(), m_backend.onServer() ? 2 : 0);
        QCOMPARE(store.ReadText(1), QString("甲改"));
        QCOMPARE(store.ReadBytes(3), QByteArray("photo"));
        // True while the record still exists; it rereads the record, and the changed name is still
        // there.
        QVERIFY(store.RefreshRecord());
        QCOMPARE(store.ReadText(1), QString("甲改"));
        QCOMPARE(store.DeleteRecordIf(store.RecordVersion()), WriteOutcome::Written);
        store.PurgeDeleted();
        QCOMPARE(names(store), QStringList{"乙"});
        // After the purge one record is left, so number 2 lies behind it. Both conditional writes
        // report Gone, and RefreshRecord returns false.
        store.GoTo(2); // behind the last record
        QCOMPARE(store.ModifyRecordIf(store.RecordVersion(), row("丙", "")), WriteOutcome::Gone);
        QCOMPARE(store.DeleteRecordIf(store.RecordVersion()), WriteOutcome::Gone);
        QVERIFY(!store.RefreshRecord());
        store.RefreshTable();
        QCOMPARE(names(store), QStringList{"乙"});
    }

    // Every damage is found when the table is opened, or at the latest when the damaged part is read, and is
    // told by its cause in Chinese before SQLite's own words.
    void damagedFilesAreToldByTheirCause_data()
    {
        // Each row names a damage to make and the prefix the error message must begin with.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("told"); // how the message begins
        QTest::newRow("junk table file") << "junk table"
                                         << "文件已损坏，或者不是数据表文件：";
        QTest::newRow("foreign SQLite file") << "foreign table"
                                             << "数据表文件已损坏或不是本程序的文件：";
        QTest::newRow("zero-byte table file") << "empty table"
                                              << "数据表文件已损坏或不是本程序的文件：";
        QTest::newRow("damaged page") << "damaged page"
                                      << "数据表文件已损坏：";
        QTest::newRow("companion missing") << "no companion"
                                           << "数据表文件已损坏或不是本程序的文件：";
        QTest::newRow("zero-byte companion") << "empty companion"
                                             << "数据表文件已损坏或不是本程序的文件：";
        QTest::newRow("junk companion") << "junk companion"
                                        << "数据表文件已损坏或不是本程序的文件：";
        QTest::newRow("companion of another table") << "other companion"
                                                    << "数据表文件已损坏或不是本程序的文件：";
    }
    void damagedFilesAreToldByTheirCause()
    {
        if (m_backend.onServer())
            QSKIP("a test of table files");
        QFETCH(QString, damage);
        QFETCH(QString, told);
        // Each row gets its own temporary directory, so one row's damaged files never reach the
        // next row or m_dir.
        const QTemporaryDir dir;
        const QString table = dir.filePath("t.edb"), companion = dir.filePath("t.edt");
        RecordStore::CreateTable(table, nameCityPhoto());
        store.OpenTable(table);
        store.SelectTable(table);
        // 40 names of 2000 characters spread the table over many pages, so the middle of the file
        // holds record data.
        for (int i = 0; i < 40; ++i)
            store.AddRecord(row(QString(2000, QChar(u'客')), "北京", "photo"));
        store.CloseAllTables();
        // At offset 0 the file is truncated first, so {} leaves it empty and 4096 'x' leaves
        // exactly 4096 bytes. At another offset the bytes are written over in place, and the rest
        // of the file stays.
        const auto overwrite = [](const QString &path, const QByteArray &bytes, qint64 at = 0) {
            QFile file(path);
            if (!file.open(at ? QIODevice::ReadWrite : QIODevice::WriteOnly | QIODevice::Truncate))
                return false;
            file.seek(at);
            return file.write(bytes) == bytes.size();
        };
        if (damage == "junk table") {
            QVERIFY(overwrite(table, QByteArray(4096, 'x')));
        } else if (damage == "foreign table" || damage == "other companion") {
            // A valid SQLite file holding an unrelated table t.
            const QString other = dir.filePath("other.edb");
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(other).constData(), &db), SQLITE_OK);
            const char *foreign = "CREATE TABLE t(a); INSERT INTO t VALUES(1)";
            QCOMPARE(sqlite3_exec(db, foreign, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
            if (damage == "foreign table") {
                QVERIFY(QFile::remove(table) && QFile::copy(other, table));
            } else {
                // A well-formed companion, but one that belongs to fresh.edb and not to t.edb.
                RecordStore::CreateTable(dir.filePath("fresh.edb"), nameCityPhoto());
                QVERIFY(QFile::remove(companion) && QFile::copy(dir.filePath("fresh.edt"), companion));
            }
        } else if (damage == "empty table") {
            QVERIFY(overwrite(table, {}));
        } else if (damage == "damaged page") {
            // 8192 bytes of 0xAA are written over the middle of the table file.
            QVERIFY(overwrite(table, QByteArray(8192, '\xAA'), QFileInfo(table).size() / 2));
        } else if (damage == "no companion") {
            QVERIFY(QFile::remove(companion));
        } else if (damage == "empty companion") {
            QVERIFY(overwrite(companion, {}));
        } else if (damage == "junk companion") {
            QVERIFY(overwrite(companion, QByteArray(4096, 'x')));
        }
        QString message;
        // Opens the table, then reads every name, so damage found only on reading still throws. If
        // nothing throws, the message stays empty and the startsWith check fails.
        try {
            store.OpenTable(table);
            store.SelectTable(table);
            for (int n = 1; n <= store.RecordCount(); ++n) {
                store.GoTo(n);
                store.ReadText(1);
            }
        } catch (const PlatformError &error) {
            message = error.message();
        }
        QVERIFY2(message.startsWith(told), qPrintable(message));
        const QString firstLine = message.section('\n', 0, 0);
        // The first line must name the damaged table in native separators. The companion cases
        // must also name t.edt.
        QVERIFY2(firstLine.contains(QDir::toNativeSeparators(table)), qPrintable(message));
        if (damage.endsWith("companion"))
            QVERIFY2(message.contains("附属文件 t.edt"), qPrintable(message));
    }

    // A full disk refuses the change with its cause; the table keeps what it held.
    void aFullDiskRefusesTheChangeAndSaysSo()
    {
        if (m_backend.onServer())
            QSKIP("a test of table files");
        // Adds one record before the disk runs full, so the test can check that it survives the
        // refused change.
        openFresh("full.edb", nameCityPhoto());
        store.AddRecord(row("甲", "北京", "photo"));
        QString message;
        {
            // The FullDisk object lives only in this block, so it is gone before the table is
            // checked and reopened.
            const FullDisk full(QFileInfo(path("full.edb")).size());
            try {
                // A large record: a 20000-character name and a 100000-byte photo.
                store.AddRecord(row(QString(20000, QChar(u'乙')), "上海", QByteArray(100000, 'p')));
            } catch (const PlatformError &error) {
                message = error.message();
            }
        }
        QVERIFY2(message.startsWith("写入磁盘失败，磁盘可能已满："), qPrintable(message));
        QVERIFY2(message.contains("技术细节"), qPrintable(message));
        // The refused record left nothing behind: the count is still 1, and after reopening 甲
        // reads with its photo intact.
        QCOMPARE(store.RecordCount(), 1);
        store.CloseAllTables();
        store.OpenTable(path("full.edb"));
        store.SelectTable(path("full.edb"));
        QCOMPARE(names(store), QStringList{"甲"});
        store.GoTo(1);
        QCOMPARE(store.ReadBytes(3), QByteArray("photo"));
    }

    // Cached blocks hold the fields that walks read; whichever fields a walk reads, in whatever order, it reads
    // what the file holds, and a field of the wrong type is found when that field is read.
    void walksOfSomeFieldsAndOfWholeRowsReadTheSame()
    {
        const int count = 2300; // more than two cached blocks of either backend
        openFresh("w3.edb", {{"名称", FieldType::Text}, {"城市", FieldType::Text}, {"电话", FieldType::Text}});
        const auto expected = [](int n, int field) {
            return field == 1   ? QStringLiteral("客户%1").arg(n)
                   : field == 2 ? QStringLiteral("城%1").arg(n)
                                : QString::number(n);
        };
        int added = 0;
        // added is raised before the values are filled, so the calls for 1 to 2300 add records 1
        // to 2300. Call 2301 fills values but returns false, and they are not added, so the count
        // is exactly 2300.
        store.AddRecords([&](RecordValues &values) {
            ++added;
            values = {expected(added, 1), expected(added, 2), expected(added, 3)};
            return added <= count;
        });
        QCOMPARE(store.RecordCount(), count);
        // Walks forward when first <= last and backward otherwise; walk({2}, count, 1) goes from
        // 2300 down to 1. It returns the first field that differs from expected, or an empty
        // string.
        const auto walk = [&](const QList<int> &fields, int first, int last) {
            for (int n = first; first <= last ? n <= last : n >= last; n += first <= last ? 1 : -1) {
                store.GoTo(n);
                for (int field : fields)
                    if (store.ReadText(field) != expected(n, field))
                        return QStringLiteral("record %1 field %2: %3").arg(n).arg(field).arg(store.ReadText(field));
            }
            return QString();
        };
        QCOMPARE(walk({1}, 1, count), QString());
        QCOMPARE(walk({3, 1}, 1, count), QString());
        QCOMPARE(walk({2}, 1200, 1200), QString()); // a field the cached block does not hold yet
        QCOMPARE(walk({1, 2, 3}, 1, count), QString());
        QCOMPARE(walk({2}, count, 1), QString());
        QCOMPARE(walk({1}, 1, count), QString());

        store.GoTo(600);
        // Rewrites record 600 with a new name. Afterwards record 600 reads the new name, and its
        // neighbour 601 still reads what it held.
        store.ModifyRecord({QString("改"), QString("城600"), QString("600")});
        store.GoTo(600);
        QCOMPARE(store.ReadText(1), QString("改"));
        QCOMPARE(walk({3}, 601, 601), QString());

        // The rest writes to the table file directly, which only the file backend has.
        if (m_backend.onServer())
            return;
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path("w3.edb")).constData(), &db), SQLITE_OK);
        // Writes a two-byte blob into column f2 of the row with id 900, past the store. Field 1 of
        // that record still reads; field 2 throws only when it is read.
        QCOMPARE(sqlite3_exec(db, "UPDATE tf_records SET f2 = x'00ff' WHERE id = 900", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
        store.GoTo(900);
        QCOMPARE(store.ReadText(1), QString("客户900"));
        QVERIFY_THROWS_EXCEPTION(PlatformError, store.ReadText(2));
    }

    void aDamagedPageStopsTheReadWithoutACrash()
    {
        if (m_backend.onServer())
            QSKIP("a test of table files");
        openFresh("d.edb", nameCityPhoto());
        for (int i = 0; i < 40; ++i)
            store.AddRecord(row(QString(2000, QChar(u'客')), "北京"));
        store.CloseAllTables();
        QFile file(path("d.edb"));
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(file.size() / 2);
        file.write(QByteArray(8192, '\xAA'));
        file.close();
        // raised is set only by a PlatformError that carries a message. A crash ends the test run
        // instead of failing this check.
        bool raised = false;
        try {
            store.OpenTable(path("d.edb"));
            store.SelectTable(path("d.edb"));
            for (int n = 1; n <= store.RecordCount(); ++n) {
                store.GoTo(n);
                store.ReadText(1);
            }
        } catch (const PlatformError &error) {
            raised = !error.message().isEmpty();
        }
        QVERIFY(raised);
    }

    void aChangeSurvivesKillingTheWriterRightAfterTheCall()
    {
        if (m_backend.onServer())
            QSKIP("a test of table files");
        RecordStore::CreateTable(path("k.edb"), nameCityPhoto());
        QProcess writer;
        // The helper writes its change to k.edb and then prints "committed". The loop reads its
        // output until that word appears, or until 20 seconds pass with no output.
        writer.start(PLATFORM_HELPER, {"write", path("k.edb")});
        QVERIFY(writer.waitForStarted());
        QByteArray output;
        while (!output.contains("committed") && writer.waitForReadyRead(20000))
            output += writer.readAllStandardOutput();
        QVERIFY2(output.contains("committed"), writer.readAllStandardError().constData());
        ::kill(pid_t(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished());
        store.OpenTable(path("k.edb"));
        store.SelectTable(path("k.edb"));
        // Exactly one record, with the helper's name and photo.
        QCOMPARE(store.RecordCount(), 1);
        store.GoTo(1);
        QCOMPARE(store.ReadText(1), QString("写入后被杀"));
        QCOMPARE(store.ReadBytes(3), QByteArray("photo"));
    }
};

QTEST_GUILESS_MAIN(RecordStoreTest)
#include "RecordStoreTest.moc"
