// The office database as workstations meet it: two stores on one server, each with its own connection, refuse each
// other's unseen overwrites; values travel unchanged; every change is told on the notification channel; a database
// of a newer schema is refused; a server that stops gives a clear error, writes nothing half, and is found again.
// (The record-store tests also run whole on the server: RecordStoreTestOnServer, RecordStoreIndexTestOnServer.)
#include "platform/store/api/RecordStore.h"
#include "platform/store/server/ServerSchema.h"
#include "support/PostgresCluster.h"
#include "support/StoreTestRows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <libpq-fe.h>
#include <poll.h>

using namespace platform;
using namespace storetest;

namespace {

// Runs the step and returns the message of a PlatformError it throws, or an empty string if the
// step returns normally; any other exception passes on to the test, so callers check the text with
// startsWith.
template <typename Step> QString failureOf(Step &&step)
{
    try {
        step();
    } catch (const PlatformError &error) {
        return error.message();
    }
    return {};
}

// A connection listening on the store's channel, as another workstation does.
class Listener {
public:
    // Opens its own libpq connection and subscribes to the tallyfern channel; a failed connection
    // or LISTEN leaves listening() false, which callers check before waiting for payloads.
    explicit Listener(const QString &conninfo) : m_conn(PQconnectdb(conninfo.toUtf8().constData()))
    {
        PGresult *result = PQexec(m_conn, "LISTEN tallyfern");
        m_listening = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
    }
    ~Listener() { PQfinish(m_conn); }
    bool listening() const { return m_listening; }

    // The payloads that arrive, until `count` have or five seconds passed.
    QStringList payloads(int count)
    {
        QStringList received;
        QElapsedTimer waited;
        waited.start();
        // Waits until count payloads have come or 5000 ms have passed; each poll sleeps at most
        // 100 ms, so the deadline is checked about ten times a second, and on timeout a short list
        // comes back for QCOMPARE to show.
        while (received.size() < count && waited.elapsed() < 5000) {
            pollfd socket{PQsocket(m_conn), POLLIN, 0};
            ::poll(&socket, 1, 100);
            // PQconsumeInput moves what arrived on the socket into libpq's buffer, and PQnotifies
            // sees only buffered notices; the inner loop drains every queued notice, keeping its
            // payload and freeing it.
            PQconsumeInput(m_conn);
            while (PGnotify *notice = PQnotifies(m_conn)) {
                received << QString::fromUtf8(notice->extra);
                PQfreemem(notice);
            }
        }
        return received;
    }

private:
    PGconn *m_conn;
    bool m_listening = false;
};

} // namespace

// The process-wide store plays the first workstation and m_other the second, and freshTable points
// both at the same server and name map; m_cluster runs for all test functions, so server tables
// from earlier functions stay.
class ServerTableTest : public QObject {
    Q_OBJECT
    PostgresCluster m_cluster;
    QTemporaryDir m_dir;
    RecordStore &store = RecordStore::instance();
    RecordStore m_other; // the second workstation
    // Maps each local table path to its server table name; it only grows, so each call of
    // freshTable gets a new name.
    std::map<QString, QString> m_names;

    QString path(const QString &file) const { return m_dir.filePath(file); }
    QString serverName(const QString &table) const { return m_names.at(table); }

    // A new table on the server, open and current in both workstations' stores.
    QString freshTable()
    {
        // Numbers follow the map's size: with two tables made before, this gives t3.edb mapped to
        // office_3.
        const size_t number = m_names.size() + 1;
        const QString table = path(QStringLiteral("t%1.edb").arg(number));
        m_names[table] = QStringLiteral("office_%1").arg(number);
        // Both stores get the whole map before CreateTable, so the new path already names a server
        // table and not a file when it is created and opened.
        store.UseServerTables(m_cluster.conninfo(), m_names);
        m_other.UseServerTables(m_cluster.conninfo(), m_names);
        RecordStore::CreateTable(table, nameCityPhoto());
        for (RecordStore *s : {&store, &m_other}) {
            s->OpenTable(table);
            s->SelectTable(table);
        }
        return table;
    }

private slots:
    void initTestCase() { QVERIFY2(m_cluster.error().isEmpty(), qPrintable(m_cluster.error())); }

    void cleanup()
    {
        store.CloseAllTables();
        m_other.CloseAllTables();
    }

    void anUnseenChangeIsRefusedAndTheRecordIsReadAnew()
    {
        freshTable();
        store.AddRecord(row("甲", "北京"));
        store.AddRecord(row("乙", "上海"));
        m_other.RefreshTable();
        store.GoTo(1);
        m_other.GoTo(1);
        QCOMPARE(store.ReadText(1), QString("甲"));
        QCOMPARE(m_other.ReadText(1), QString("甲"));
        const qint64 loaded = store.RecordVersion();
        QCOMPARE(m_other.ModifyRecordIf(m_other.RecordVersion(), row("甲（二号机改）", "北京")), WriteOutcome::Written);

        // store still holds loaded while the server is at loaded + 1, so its conditional write is
        // refused with Changed and the record is read anew.
        QCOMPARE(store.ModifyRecordIf(loaded, row("甲（一号机改）", "北京")), WriteOutcome::Changed);
        QCOMPARE(store.ReadText(1), QString("甲（二号机改）")); // nothing written, and read anew
        QCOMPARE(store.RecordVersion(), loaded + 1);
        QCOMPARE(store.ModifyRecordIf(store.RecordVersion(), row("甲（一号机改）", "北京")), WriteOutcome::Written);
        // The write above raised the version to loaded + 2, so m_other's delete with loaded + 1 is
        // refused; RefreshRecord then fetches loaded + 2.
        QCOMPARE(m_other.DeleteRecordIf(loaded + 1), WriteOutcome::Changed);
        QVERIFY(m_other.RefreshRecord());
        QCOMPARE(m_other.ReadText(1), QString("甲（一号机改）"));
        QCOMPARE(m_other.RecordVersion(), loaded + 2);
    }

    void aRecordRemovedElsewhereIsGoneAndTheIdListCatchesUp()
    {
        freshTable();
        for (const char *name : {"甲", "乙", "丙"})
            store.AddRecord(row(QString::fromUtf8(name)));
        m_other.RefreshTable();
        store.GoTo(2);
        QCOMPARE(store.ReadText(1), QString("乙"));
        const qint64 loaded = store.RecordVersion();
        m_other.GoTo(2);
        QCOMPARE(m_other.DeleteRecordIf(m_other.RecordVersion()), WriteOutcome::Written);
        // The purge takes the deleted record off the server, so store's id for 乙 now names no row,
        // which both conditional writes below answer with Gone.
        m_other.PurgeDeleted();

        QCOMPARE(store.ModifyRecordIf(loaded, row("乙改")), WriteOutcome::Gone);
        QCOMPARE(store.DeleteRecordIf(loaded), WriteOutcome::Gone);
        QVERIFY(!store.RefreshRecord());
        QCOMPARE(store.ReadText(1), QString()); // it reads empty and keeps its number until the list catches up
        QCOMPARE(store.RecordCount(), 3);
        QVERIFY_THROWS_EXCEPTION(PlatformError, store.ModifyRecord(row("乙改")));
        // store stands on 丙, number 3, before reading the id list again; after the refresh 乙's
        // slot is gone and the same record is number 2.
        store.GoTo(3);
        store.RefreshTable();
        QCOMPARE(store.RecordCount(), 2);
        QCOMPARE(store.RecordNumber(), 2); // still on 丙
        QCOMPARE(store.ReadText(1), QString("丙"));

        m_other.AddRecord(row("丁"));
        // store adds 戊 without refreshing, so its list has its own addition after 丙 but not 丁; the
        // refresh then takes the server's order, where 丁 came first.
        store.AddRecord(row("戊")); // without having seen 丁
        QCOMPARE(names(store), QStringList({"甲", "丙", "戊"}));
        store.RefreshTable();
        QCOMPARE(names(store), QStringList({"甲", "丙", "丁", "戊"}));
    }

    // A walk has the server make its next block while it reads the one before; two tables walked side by side over
    // one connection, and a change in between, still read each their own rows as stored.
    void walksSideBySideReadTheirOwnRows()
    {
        // 2500 records make two full blocks and a half block, so each walk crosses block ends at
        // 1000 and 2000.
        const int count = 2500; // blocks of a thousand records
        const QString first = freshTable(), second = freshTable();
        // The value names the table: a path ending in t4.edb and n = 42 give "t4.edb-42", so a row
        // from the wrong table or position shows up.
        const auto expected = [&](const QString &table, int n) {
            return QStringLiteral("%1-%2").arg(table.right(6)).arg(n);
        };
        for (const QString &table : {first, second}) {
            store.SelectTable(table);
            int added = 0;
            // The generator fills values and returns whether to go on; it returns false on the
            // call where added reaches 2501, and the checks below expect rows 1 to 2500.
            store.AddRecords([&](RecordValues &values) {
                values = row(expected(table, ++added));
                return added <= count;
            });
        }
        QStringList wrong;
        // Mismatches are collected rather than failed at once, so the single QCOMPARE at the end
        // lists every wrong row; each check selects its table, so the two walks alternate over the
        // one connection.
        const auto check = [&](const QString &table, int n, const QString &want) {
            store.SelectTable(table);
            store.GoTo(n);
            if (store.ReadText(1) != want)
                wrong << store.ReadText(1) + " for " + want;
        };
        for (int n = 1; n <= count; ++n)
            for (const QString &table : {first, second})
                check(table, n, expected(table, n));

        m_other.SelectTable(first);
        m_other.RefreshTable();
        for (int n = 1; n <= count; ++n) {
            // At 1500 the walk is in the block 1001 to 2000, and 2100 lies in the block after it;
            // the check expects 2100 with 改, so a block asked for ahead must not hand back the row
            // as it stood before this change.
            if (n == 1500) { // another workstation changes a record of the block asked for ahead; this one writes
                m_other.GoTo(2100);
                m_other.ModifyRecord(row(expected(first, 2100) + "改"));
                store.SelectTable(second);
                store.GoTo(10);
                store.ModifyRecord(row(expected(second, 10)));
            }
            check(first, n, expected(first, n) + (n == 2100 ? "改" : ""));
        }
        QCOMPARE(wrong, QStringList());
    }

    void valuesTravelUnchanged_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QByteArray everyByte;
        // 512 rounds of char(i) wrap around, so each of the 256 byte values, zero included,
        // appears twice.
        for (int i = 0; i < 512; ++i)
            everyByte += char(i);
        QTest::newRow("quotes") << "O'Brien \"引号\" '' \"\"" << QByteArray("'\"");
        QTest::newRow("backslashes") << "C:\\客户\\相片\\ \\x00 \\\\ \\'" << QByteArray("\\x00\\\\");
        // Text shaped like SQL; the row counts checked at the end of the test show that no
        // statement ran from it.
        QTest::newRow("SQL-looking") << "'); DROP TABLE office_1; --" << QByteArray("'); DELETE FROM tf_fields; --");
        QTest::newRow("placeholders") << "$1 $$ $2$ %1 ? :name E'\\n'" << QByteArray("$1");
        QTest::newRow("every byte") << "bytes" << everyByte;
        QTest::newRow("four-byte characters") << "𠀀𪚥 😀 ﷽" << QByteArray();
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("large") << QString(100000, QChar(u'客')) << QByteArray(1 << 20, '\xFF');
    }
    void valuesTravelUnchanged()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const QString table = freshTable();
        // A record ahead of it makes the tested one number 2, so FindByValue must return 2 and not
        // the first row.
        store.AddRecord(row("前", "前", "x"));
        store.AddRecord(row(text, text, bytes));
        m_other.RefreshTable();
        m_other.GoTo(2);
        QCOMPARE(m_other.ReadText(1), text);
        QCOMPARE(m_other.ReadText(2), text);
        QCOMPARE(m_other.ReadBytes(3), bytes);
        QCOMPARE(store.FindByValue(1, text), 2);

        store.GoTo(2);
        store.ModifyRecord(row(text + "改", text, bytes + bytes));
        QVERIFY(m_other.RefreshRecord());
        QCOMPARE(m_other.ReadText(1), text + "改");
        QCOMPARE(m_other.ReadBytes(3), bytes + bytes);

        // read by ids, past the cached block, into a file
        store.CopyRecords(path("copy.edb"), [&] { return store.ReadText(2) == text; });
        store.OpenTable(path("copy.edb"));
        store.SelectTable(path("copy.edb"));
        QCOMPARE(store.RecordCount(), 1);
        store.GoTo(1);
        QCOMPARE(store.ReadText(1), text + "改");
        QCOMPARE(store.ReadBytes(3), bytes + bytes);
        store.CloseTable(path("copy.edb"));
        QFile::remove(path("copy.edb"));
        QFile::remove(path("copy.edt"));

        // The server table still has its two records: the copy went to a file, not to the server.
        QCOMPARE(m_cluster.query("SELECT count(*) FROM " + serverName(table)), QString("2"));
        QCOMPARE(m_cluster.query("SELECT count(*) FROM tf_fields WHERE table_name = 'office_1'"), QString("3"));
    }

    // A text holding the character U+0000 cannot be kept on the server: the write is refused with its cause.
    void aTextWithANulCharacterIsRefusedAndNothingIsWritten()
    {
        freshTable();
        const QString message = failureOf([&] { store.AddRecord(row(QString("a") + QChar(0) + "b")); });
        QVERIFY2(message.startsWith("数据中有办公室数据库不能保存的字符"), qPrintable(message));
        store.RefreshTable();
        QCOMPARE(store.RecordCount(), 0);
    }

    void everyChangeIsToldOnTheChannel()
    {
        const QString table = freshTable();
        Listener listener(m_cluster.conninfo());
        QVERIFY(listener.listening());
        store.AddRecord(row("甲"));
        const QString first = QString::number(store.RecordId());
        store.ModifyRecord(row("甲改"));
        QCOMPARE(store.ModifyRecordIf(store.RecordVersion(), row("甲又改")), WriteOutcome::Written);
        // As the expected list shows, DeleteRecord is told as a fourth update of the record and
        // PurgeDeleted as its delete.
        store.DeleteRecord();
        store.PurgeDeleted();
        // n++ < 2 is true for n = 0 and 1 and false for 2, so two records of 乙 are handed; after
        // the purge they are numbers 1 and 2.
        store.AddRecords([n = 0](RecordValues &values) mutable {
            values = row("乙");
            return n++ < 2;
        });
        const QString second = QString::number(store.RecordIdAt(1)), third = QString::number(store.RecordIdAt(2));
        store.ClearTable();
        const QString name = serverName(table);
        // Each payload is the server table name, the kind of change and the record id; ClearTable
        // is told once, as truncate with id 0.
        QCOMPARE(listener.payloads(8),
                 QStringList({name + " insert " + first, name + " update " + first, name + " update " + first,
                              name + " update " + first, name + " delete " + first, name + " insert " + second,
                              name + " insert " + third, name + " truncate 0"}));
    }

    void aDatabaseOfANewerSchemaIsRefused()
    {
        const QString table = freshTable();
        store.AddRecord(row("甲"));
        m_cluster.query("CREATE DATABASE newer");
        QVERIFY2(m_cluster.error().isEmpty(), qPrintable(m_cluster.error()));
        const std::map<QString, QString> customers = {{path("n.edb"), "customers"}};
        // A temporary store, destroyed at the end of the statement, makes the schema in the new
        // database so that its version row can be read and raised.
        RecordStore().UseServerTables(m_cluster.conninfo("newer"), customers); // makes the schema
        QCOMPARE(m_cluster.query("SELECT version FROM tf_schema", "newer"),
                 QString::number(platform::server::kSchemaVersion));
        // One above the version the program knows, so store's UseServerTables must refuse the
        // database.
        m_cluster.query(QStringLiteral("UPDATE tf_schema SET version = %1").arg(platform::server::kSchemaVersion + 1),
                        "newer");

        const QString message = failureOf([&] { store.UseServerTables(m_cluster.conninfo("newer"), customers); });
        QVERIFY2(message.startsWith("办公室数据库的版本比本程序新，请升级程序。"), qPrintable(message));
        // the refusal changed nothing: the store still works on its own database
        QVERIFY(store.IsOpen(table));
        QCOMPARE(names(store), QStringList{"甲"});
        QVERIFY_THROWS_EXCEPTION(PlatformError, store.OpenTable(path("n.edb"))); // not a table file either
    }

    void aStoppedServerGivesAClearErrorAndIsFoundAgain()
    {
        freshTable();
        for (const char *name : {"甲", "乙", "丙"})
            store.AddRecord(row(QString::fromUtf8(name)));
        QVERIFY(m_cluster.stop());
        QElapsedTimer timer;
        timer.start();
        // Both calls fail with a connection message; the timer bounds the two together below 15000
        // ms, so neither waits long on the dead server.
        for (const QString &down :
             {failureOf([&] { store.AddRecord(row("丁")); }), failureOf([&] { store.RefreshTable(); })})
            QVERIFY2(down.startsWith("无法连接办公室数据库"), qPrintable(down));
        QVERIFY2(timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(store.RecordCount(), 3);

        QVERIFY(m_cluster.start());
        store.RefreshTable(); // connects anew
        QCOMPARE(names(store), QStringList({"甲", "乙", "丙"}));

        // a batch cut off half way leaves nothing behind
        int handed = 0;
        const QString cut = failureOf([&] {
            store.AddRecords([&](RecordValues &values) {
                // Stopping the server from inside the generator cuts the batch at record 450 of
                // 1000 while AddRecords is under way; the names after the restart show that none
                // of the batch was kept.
                if (++handed == 450)
                    m_cluster.stop();
                values = row(QStringLiteral("批%1").arg(handed));
                return handed <= 1000;
            });
        });
        QVERIFY2(cut.startsWith("与办公室数据库的连接已断开"), qPrintable(cut));
        QVERIFY(m_cluster.start());
        store.RefreshTable();
        QCOMPARE(names(store), QStringList({"甲", "乙", "丙"}));
        m_other.RefreshTable(); // the other workstation connects anew as well
        QCOMPARE(names(m_other), QStringList({"甲", "乙", "丙"}));
    }

    void leavingOfficeModeClosesTheServerTables()
    {
        const QString table = freshTable();
        store.AddRecord(row("甲"));
        const QString local = path("local.edb");
        RecordStore::CreateTable(local, nameCityPhoto());
        store.OpenTable(local);
        store.SelectTable(local);
        QVERIFY(!RecordStore::TableExists(path("missing.edb")));
        QVERIFY_THROWS_EXCEPTION(PlatformError, store.CopyRecords(table)); // a copy goes to a file only

        // Each name is refused with a throw: an existing schema table, one with capitals, one with
        // a semicolon, one with non-ASCII letters and an empty one.
        for (const char *name : {"tf_fields", "Customers", "a;b", "客户", ""})
            QVERIFY_THROWS_EXCEPTION(PlatformError, store.UseServerTables(m_cluster.conninfo(), {{table, name}}));
        const QString unreachable = failureOf([&] {
            store.UseServerTables("host=/nonexistent port=5432 dbname=x", {{table, "office_1"}});
        });
        QVERIFY2(unreachable.startsWith("无法连接办公室数据库"), qPrintable(unreachable));
        QVERIFY(store.IsOpen(table));

        auto withMissing = m_names;
        withMissing[path("missing.edb")] = "office_missing";
        store.UseServerTables(m_cluster.conninfo(), withMissing);
        QVERIFY(store.IsOpen(table)); // same table, same connection
        QVERIFY(!RecordStore::TableExists(path("missing.edb")));
        const QString missing = failureOf([&] { store.OpenTable(path("missing.edb")); });
        QVERIFY2(missing.startsWith("办公室数据库中没有数据表 office_missing"), qPrintable(missing));

        // An empty conninfo and map leave office mode: the server table closes, while the local
        // file stays open and becomes current, reported by its cleaned path.
        store.UseServerTables({}, {});
        QVERIFY(!store.IsOpen(table));
        QVERIFY(store.IsOpen(local));
        QCOMPARE(store.CurrentTable(), QDir::cleanPath(local));
        QVERIFY(!RecordStore::TableExists(table)); // now the path of a file, which does not exist
        QVERIFY_THROWS_EXCEPTION(PlatformError, store.OpenTable(table));

        store.UseServerTables(m_cluster.conninfo(), m_names);
        QVERIFY(RecordStore::TableExists(table));
        store.OpenTable(table);
        store.SelectTable(table);
        QCOMPARE(names(store), QStringList{"甲"});
    }
};

QTEST_GUILESS_MAIN(ServerTableTest)
#include "ServerTableTest.moc"
