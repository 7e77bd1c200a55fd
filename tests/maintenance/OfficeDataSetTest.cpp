// The data set in office mode, on a throwaway PostgreSQL server: an archive moves between the single-workstation
// mode and the office mode with the same customers (ids, photos) and company information; a backup taken while
// another connection keeps changing customers is one snapshot; a restore killed at random moments, or cut short by
// the server stopping, leaves the server wholly old or wholly new; a single-workstation data set moves into an
// empty office database and never into one that holds data. All of it as the workstations' role, which may only
// read and write rows.
#include "maintenance/OfficeDataSet.h"
#include "ArchiveTestSupport.h"
#include "dataset/DataSet.h"
#include "dataset/OfficeMode.h"
#include "maintenance/BackupSet.h"
#include "maintenance/DataRestore.h"
#include "maintenance/FolderArchive.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/CompanyInfo.h"
#include "platform/system/IniFile.h"
#include "support/PostgresCluster.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <thread>

using namespace maintenance;
using platform::RecordStore;

namespace {

// These are the three tables that dumpDataSet compares. The company information is added to the
// dump separately.
const QStringList kTables = {"khb.edb", "qyb.edb", "yhb.edb"};

// Every record of the table as "id|value|value...", photos by their hash, read through the program's store.
QStringList dumpTable(const QString &path)
{
    // Uses the program's single store, so the rows come from local files or from the server,
    // whichever the store is currently set to.
    auto &store = RecordStore::instance();
    store.OpenTable(path);
    store.SelectTable(path);
    store.RefreshTable();
    QStringList rows;
    // Records are numbered from 1. Each row starts with the record's id, so matching ids are
    // checked too.
    for (int n = 1; n <= store.RecordCount(); ++n) {
        store.GoTo(n);
        QStringList values{QString::number(store.RecordId())};
        for (int f = 1; f <= store.FieldCount(); ++f) {
            const QVariant value = store.ReadField(f);
            // Byte fields are reduced to their SHA-1 in hex, so photos compare by content without
            // filling the dump.
            values << (value.typeId() == QMetaType::QByteArray
                           ? QString::fromLatin1(
                                 QCryptographicHash::hash(value.toByteArray(), QCryptographicHash::Sha1).toHex())
                           : value.toString());
        }
        rows << values.join('|');
    }
    // The table is closed so that later mode switches and restores do not find it open.
    store.CloseTable(path);
    return rows;
}

QStringList dumpDataSet(const QString &dataFolder)
{
    QStringList all;
    // Each table's name comes before its rows, so a row that moved to another table still shows as
    // a difference.
    for (const QString &table : kTables)
        all << table << dumpTable(dataFolder + table);
    // The "公司" marker is followed by the company name and then the contact person.
    all << "公司" << platform::CompanyInfo::Read(platform::CompanyKey::Name)
        << platform::CompanyInfo::Read(platform::CompanyKey::ContactPerson);
    return all;
}

// Maps each data file's full path to its server table name, the form UseServerTables takes.
std::map<QString, QString> serverTables(const QString &dataFolder)
{
    std::map<QString, QString> names;
    for (const dataset::DataTable &table : dataset::DataTables())
        names[dataFolder + table.file] = table.serverName;
    return names;
}

} // namespace

class OfficeDataSetTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void archiveMovesBetweenModes();
    void backupIsOneSnapshot();
    void migrationIntoAnEmptyDatabase();
    void migrationRefusesADatabaseWithData();
    void migrationCancelledChangesNothing();
    void restoreCutShortByTheServerStopping();
    void restoreKilledAtRandomMoments();
    void initialisationEmptiesTheServer();

private:
    QString program() const { return m_program->folder.runDirectory(); }
    QString data() const { return m_program->folder.dataFolder(); }
    // For example, archive("甲") is program() + "saved/甲.wbak".
    QString archive(const QString &name) const { return program() + "saved/" + name + ".wbak"; }
    void useOffice(const QString &database);
    void leaveOffice();
    // The server's data set as SQL sees it: rows of the three tables and the company file.
    QString serverHolds(const QString &database = {});
    // A fresh database of the cluster, and how the workstations connect to it.
    QString newDatabase();
    QString conninfo(const QString &database) const;

    // The cluster is created once for all tests. The program folder is per test, and the counter
    // gives each new database a fresh name: office1, office2, and so on.
    std::unique_ptr<PostgresCluster> m_cluster;
    std::unique_ptr<ProgramTestFixture> m_program;
    int m_databases = 0;
};

void OfficeDataSetTest::initTestCase()
{
    m_cluster = std::make_unique<PostgresCluster>();
    // A server that cannot start stops the whole test case here.
    QVERIFY2(m_cluster->error().isEmpty(), qPrintable(m_cluster->error()));
}

void OfficeDataSetTest::init()
{
    m_program = std::make_unique<ProgramTestFixture>();
    // Every test starts from the same filled data folder.
    FillDataFolder(data());
}

void OfficeDataSetTest::cleanup()
{
    // Returns the store to file mode before the program folder goes away.
    leaveOffice();
    m_program.reset();
}

// As an office sets it up: owned by the owner, who made the tables for the workstations' role, as which the
// program works on it.
QString OfficeDataSetTest::newDatabase()
{
    const QString name = QStringLiteral("office%1").arg(++m_databases);
    if (!m_cluster->createOfficeDatabase(name) ||
        !dataset::SetUpOfficeDatabase(conninfo(name), PostgresCluster::kOwner, PostgresCluster::kPassword).isEmpty())
        return {};
    return name;
}

QString OfficeDataSetTest::conninfo(const QString &database) const
{
    return m_cluster->conninfoAs(PostgresCluster::kWorkstation, database);
}

void OfficeDataSetTest::useOffice(const QString &database)
{
    // Open tables are closed before the store switches to the server, so no table stays bound to
    // the old source.
    RecordStore::instance().CloseAllTables();
    RecordStore::instance().UseServerTables(conninfo(database), serverTables(data()));
    dataset::KeepCompanyInfoOnServer();
}

void OfficeDataSetTest::leaveOffice()
{
    RecordStore::instance().CloseAllTables();
    // An empty connection and an empty map put the store back on local files.
    RecordStore::instance().UseServerTables({}, {});
    platform::CompanyInfo::UseStorage({});
}

QString OfficeDataSetTest::serverHolds(const QString &database)
{
    // Builds one line from the three tables and the company file, each ordered by id. Customers
    // include the md5 of field 15, and the company file shows "-" when it is missing. Equal data
    // sets give equal text.
    return m_cluster->query("SELECT (SELECT string_agg(id || ':' || f1 || ':' || md5(f15), ',' ORDER BY id) FROM khb) "
                            "|| ' / ' || (SELECT string_agg(id || ':' || f1, ',' ORDER BY id) FROM qyb) "
                            "|| ' / ' || (SELECT string_agg(id || ':' || f1, ',' ORDER BY id) FROM yhb) "
                            "|| ' / ' || coalesce((SELECT md5(content) FROM tf_files WHERE name = 'khda.ini'), '-')",
                            database);
}

void OfficeDataSetTest::archiveMovesBetweenModes()
{
    const QStringList fileMode = dumpDataSet(data());
    QCOMPARE(fileMode[fileMode.indexOf("公司") + 1], QStringLiteral("甲乙商贸有限公司"));
    QCOMPARE(RunBackup(program(), data(), archive("单机"), [](int) {}), QString());

    const QString database = newDatabase();
    useOffice(database);
    // The archive written in single-workstation mode is restored into the empty office database.
    QCOMPARE(DataRestore(program(), data()).run(archive("单机"), [](int) {}), QString());
    QCOMPARE(dumpDataSet(data()), fileMode);

    // A record added afterwards gets a new id, above those the archive brought.
    auto &store = RecordStore::instance();
    store.OpenTable(data() + "qyb.edb");
    store.SelectTable(data() + "qyb.edb");
    store.AddRecord({"华南", "hn", "一级子项", ""});
    QCOMPARE(store.RecordId(), qint64(3));
    QVERIFY(platform::CompanyInfo::Write(platform::CompanyKey::ContactPerson, "赵六"));
    const QStringList officeMode = dumpDataSet(data());
    QCOMPARE(RunBackup(program(), data(), archive("办公室"), [](int) {}), QString());
    // The company information went to the server, not into the data folder's file.
    QCOMPARE(platform::IniFile::Read(data() + "khda.ini", "jbxx", "lxr"), QStringLiteral("张三"));

    leaveOffice();
    // The local files are changed here, so matching officeMode afterwards can only come from the
    // restore.
    ChangeDataFolder(data());
    QCOMPARE(DataRestore(program(), data()).run(archive("办公室"), [](int) {}), QString());
    QCOMPARE(dumpDataSet(data()), officeMode);
    // The template file travels in the office archive as well.
    QCOMPARE(ReadFile(data() + "bqdy.grd"), QByteArray("template bqdy.grd"));
}

void OfficeDataSetTest::backupIsOneSnapshot()
{
    QList<platform::RecordValues> many;
    for (int i = 0; i < 1500; ++i) {
        // Each record has the name, "0" as field 2, twelve empty fields, and 4000 noise bytes as
        // field 15.
        platform::RecordValues values{QStringLiteral("批量%1").arg(i), "0"};
        for (int field = 3; field <= 14; ++field)
            values << "";
        values << NoiseBytes(4000, quint32(i));
        many << values;
    }
    AddRecords(data() + "khb.edb", many);
    const QString database = newDatabase();
    QCOMPARE(MigrateToOfficeDatabase(data(), conninfo(database), [](int) {}, {}), QString());
    useOffice(database);

    // Every change sets the second field of all customers to the next number at once.
    std::atomic<bool> stop = false;
    PostgresCluster &cluster = *m_cluster;
    // Each UPDATE is one statement that moves every batch customer's second field to the next
    // number together.
    std::thread changer([&] {
        while (!stop)
            cluster.query("UPDATE khb SET f2 = (f2::int + 1)::text WHERE f1 LIKE '批量%'", database);
    });
    const QString before = m_cluster->query("SELECT max(f2::int) FROM khb WHERE f1 LIKE '批量%'", database);
    const QString backedUp = RunBackup(program(), data(), archive("快照"), [](int) {});
    const QString after = m_cluster->query("SELECT max(f2::int) FROM khb WHERE f1 LIKE '批量%'", database);
    stop = true;
    changer.join();
    QCOMPARE(backedUp, QString());
    // Different maxima before and after the backup show that changes really ran during it.
    QVERIFY2(before != after, "the customers did not change during the backup");

    const QString unpacked = program() + "unpacked/";
    QCOMPARE(UnpackArchive(archive("快照"), unpacked, true, [](qint64, qint64) {}), QString());
    // Office mode is left so that dumpTable reads the unpacked local khb.edb.
    leaveOffice();
    QStringList seconds;
    // Section 0 is the id, section 1 is field 1 (the name), and section 2 is field 2.
    for (const QString &row : dumpTable(unpacked + "bak/khb.edb"))
        if (row.section('|', 1, 1).startsWith(QStringLiteral("批量")))
            seconds << row.section('|', 2, 2);
    QCOMPARE(seconds.size(), 1500);
    seconds.removeDuplicates();
    QCOMPARE(seconds.size(), 1); // every customer as one change left it
}

void OfficeDataSetTest::migrationIntoAnEmptyDatabase()
{
    const QStringList fileMode = dumpDataSet(data());
    const QString database = newDatabase();
    QList<int> steps;
    // Records every progress value the migration reports.
    QCOMPARE(MigrateToOfficeDatabase(data(), conninfo(database), [&](int p) { steps << p; }, {}), QString());
    QCOMPARE(steps.last(), 100);
    QVERIFY(std::is_sorted(steps.begin(), steps.end()));
    useOffice(database);
    QCOMPARE(dumpDataSet(data()), fileMode);
}

void OfficeDataSetTest::migrationRefusesADatabaseWithData()
{
    const QString database = newDatabase();
    QCOMPARE(MigrateToOfficeDatabase(data(), conninfo(database), [](int) {}, {}), QString());
    const QString holds = serverHolds(database);
    // The local data is changed so the refused second migration would bring different rows. The
    // server must still hold the first migration's text.
    ChangeDataFolder(data());
    QCOMPARE(MigrateToOfficeDatabase(data(), conninfo(database), [](int) {}, {}),
             QStringLiteral("办公室数据库中已经有客户、区域或用户的数据，不能迁移到这个数据库。\n"
                            "请选择一个新建的空数据库。"));
    QCOMPARE(serverHolds(database), holds);
}

void OfficeDataSetTest::migrationCancelledChangesNothing()
{
    const QString database = newDatabase();
    int asked = 0;
    // The cancel callback answers false on the first ask and true from the second ask on, so the
    // migration stops after it has started.
    QCOMPARE(MigrateToOfficeDatabase(
                 data(), conninfo(database), [](int) {}, [&] { return ++asked > 1; }),
             QStringLiteral("迁移已取消，办公室数据库没有改变。"));
    // The customers table and the file table both stay empty.
    QCOMPARE(m_cluster->query("SELECT count(*) FROM khb", database), QString("0"));
    QCOMPARE(m_cluster->query("SELECT count(*) FROM tf_files", database), QString("0"));
    // And a migration after the cancel goes through.
    QCOMPARE(MigrateToOfficeDatabase(data(), conninfo(database), [](int) {}, {}), QString());
}

void OfficeDataSetTest::restoreCutShortByTheServerStopping()
{
    const QString database = newDatabase();
    QCOMPARE(MigrateToOfficeDatabase(data(), conninfo(database), [](int) {}, {}), QString());
    ChangeDataFolder(data());
    QCOMPARE(RunBackup(program(), data(), archive("改过"), [](int) {}), QString());
    const QString holds = serverHolds(database);
    useOffice(database);

    bool stopped = false;
    const QString told = DataRestore(program(), data()).run(archive("改过"), [&](int percent) {
        // Stops the server once, after progress passes 90. stopped records whether the stop
        // succeeded.
        if (percent > 90 && !stopped)
            stopped = m_cluster->stop();
    });
    QVERIFY(stopped);
    QVERIFY2(told.startsWith(QStringLiteral("把数据写入办公室数据库失败！")), qPrintable(told));
    QVERIFY2(told.endsWith(QStringLiteral("办公室数据库中的数据没有改变。")), qPrintable(told));
    QVERIFY(m_cluster->start());
    // After the restart, the server holds exactly what it held before the restore.
    QCOMPARE(serverHolds(database), holds);
}

void OfficeDataSetTest::restoreKilledAtRandomMoments()
{
    // Two data sets of some size, so that a kill falls inside the server's transaction too.
    QList<platform::RecordValues> many;
    for (int i = 0; i < 3000; ++i) {
        // Each record has the name, thirteen empty fields, and 3000 noise bytes as field 15.
        platform::RecordValues values{QStringLiteral("批量%1").arg(i)};
        for (int field = 2; field <= 14; ++field)
            values << "";
        values << NoiseBytes(3000, quint32(i));
        many << values;
    }
    AddRecords(data() + "khb.edb", many);
    QCOMPARE(RunBackup(program(), data(), archive("甲"), [](int) {}), QString());
    // The data is changed between the two backups, so 甲 and 乙 hold different data sets.
    ChangeDataFolder(data());
    QCOMPARE(RunBackup(program(), data(), archive("乙"), [](int) {}), QString());

    const QString database = newDatabase();
    const QString workstation = conninfo(database);
    useOffice(database);
    QStringList sets;
    // Each archive is restored once to learn the server text that a complete restore of it leaves.
    for (const QString &name : {"甲", "乙"}) {
        QCOMPARE(DataRestore(program(), data()).run(archive(name), [](int) {}), QString());
        sets << serverHolds(database);
    }
    QVERIFY(sets[0] != sets[1]);
    // This process leaves office mode, so from here only the helper process works on the server.
    leaveOffice();

    QMap<QString, int> outcomes;
    for (int round = 0; round < 8; ++round) {
        QProcess helper;
        // The helper restores 甲 and 乙 in turn until it is killed, and prints "ready" once it has
        // settled any journal left by a previous kill.
        helper.start(MAINTENANCE_HELPER, {"officerestore", program(), workstation, archive("甲"), archive("乙")});
        QVERIFY(helper.waitForReadyRead(20000));
        QVERIFY(helper.readLine().startsWith("ready"));
        // A random wait of 200 to 2500 ms lets the kill fall anywhere within a restore.
        QTest::qWait(int(QRandomGenerator::global()->bounded(200, 2500)));
        ::kill(pid_t(helper.processId()), SIGKILL);
        QVERIFY(helper.waitForFinished(10000));
        const QString holds = serverHolds(database);
        // After each kill, the server must hold exactly one of the two complete data sets.
        QVERIFY2(holds == sets[0] || holds == sets[1], qPrintable(QStringLiteral("round %1: mixed").arg(round)));
        ++outcomes[holds == sets[0] ? "甲" : "乙"];
    }
    QVERIFY(!outcomes.isEmpty());
}

void OfficeDataSetTest::initialisationEmptiesTheServer()
{
    // A key outside the company section must survive clearing the office data.
    platform::IniFile::Write(data() + "khda.ini", "other", "key", "stays");
    const QString database = newDatabase();
    QCOMPARE(MigrateToOfficeDatabase(data(), conninfo(database), [](int) {}, {}), QString());
    useOffice(database);
    QCOMPARE(ClearOfficeData(), QString());
    for (const char *table : {"khb", "qyb", "yhb"})
        QCOMPARE(m_cluster->query(QStringLiteral("SELECT count(*) FROM %1").arg(table), database), QString("0"));
    QCOMPARE(platform::CompanyInfo::Read(platform::CompanyKey::Name), QString());
    // The company file is stored in GB18030 and converted to text here. It must keep "stays" and
    // no longer hold the jbxx section.
    const QString stored = m_cluster->query("SELECT convert_from(content, 'GB18030') FROM tf_files", database);
    QVERIFY2(stored.contains("stays") && !stored.contains("jbxx"), qPrintable(stored));
}

QTEST_MAIN(OfficeDataSetTest)
#include "OfficeDataSetTest.moc"
