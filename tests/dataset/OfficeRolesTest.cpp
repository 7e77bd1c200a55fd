// Least privilege on the office database, as the README sets it up: the owner makes the tables once, from a
// workstation, with a password it types and nobody keeps; the workstations' role then does its daily work but can
// neither change the structure, nor switch off or get round what keeps the versions and the change notices, nor
// empty or drop a table wholesale. Over TCP with passwords, as in an office.
#include "dataset/DataFolderSetup.h"
#include "dataset/DataSet.h"
#include "dataset/OfficeMode.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/IniFile.h"
#include "platform/system/ProgramServices.h"
#include "platform/widgets/GuardedApplication.h"
#include "support/OwnerDialogAnswers.h"
#include "support/PostgresCluster.h"
#include "support/TestSupport.h"

#include <QTest>

#include <memory>
#include <optional>

using platform::RecordStore;

class OfficeRolesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PostgresCluster> m_cluster;
    std::unique_ptr<ProgramTestFixture> m_program;
    QTemporaryDir m_home; // the workstation user's password file

    // The workstation's setting: the server over TCP, the role's password in its own password file.
    QString workstationConninfo(const QString &database) const
    {
        return QStringLiteral("host=localhost hostaddr=127.0.0.1 port=%1 dbname=%2 user=%3 passfile=%4")
            .arg(m_cluster->tcpPort())
            .arg(database, PostgresCluster::kWorkstation, m_home.filePath("pgpass"));
    }
    bool startOn(const QString &database)
    {
        return platform::IniFile::Write(platform::ProgramFolder() + "tallyfern.ini", "office", "Connection",
                                        workstationConninfo(database)) &&
               dataset::EnterOfficeModeAtStart();
    }
    // A database as the program before the workstations' own role made it: schema version 1, made and owned by the
    // one role every workstation used, then handed to the owner as the README says (REASSIGN OWNED).
    bool makeOlderDatabase(const QString &database)
    {
        m_cluster->query("ALTER DATABASE " + database + " OWNER TO " + PostgresCluster::kWorkstation, "postgres");
        // the older program's first start
        RecordStore::instance().UseServerTables(m_cluster->conninfoAs(PostgresCluster::kWorkstation, database),
                                                dataset::OfficeTables(platform::DataFolder()));
        const QString made = dataset::EnsureDataFolder(platform::DataFolder());
        RecordStore::instance().UseServerTables({}, {});
        if (!made.isEmpty())
            return false;
        m_cluster->query("DROP FUNCTION tf_move_identity(text); DROP TABLE tf_files; UPDATE tf_schema SET version = 1",
                         database);
        m_cluster->query("REASSIGN OWNED BY " + PostgresCluster::kWorkstation + " TO " + PostgresCluster::kOwner,
                         database);
        m_cluster->query("ALTER DATABASE " + database + " OWNER TO " + PostgresCluster::kOwner, "postgres");
        return m_cluster->error().isEmpty();
    }
    QString owner(const QString &object, const QString &database)
    {
        return m_cluster->query(
            QStringLiteral("SELECT pg_get_userbyid(relowner) FROM pg_class WHERE relname = '%1'").arg(object),
            database);
    }

private slots:
    void initTestCase()
    {
        m_cluster = std::make_unique<PostgresCluster>(PostgresCluster::Network{});
        QVERIFY2(m_cluster->error().isEmpty(), qPrintable(m_cluster->error()));
        QVERIFY(m_cluster->createOfficeDatabase("office"));
        QVERIFY(WriteFileBytes(
            m_home.filePath("pgpass"),
            QStringLiteral("*:*:*:%1:%2\n").arg(PostgresCluster::kWorkstation, PostgresCluster::kPassword).toUtf8()));
        QVERIFY(QFile::setPermissions(m_home.filePath("pgpass"), QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(dataset::SetUpOfficeDatabase(workstationConninfo("office"), PostgresCluster::kOwner,
                                              PostgresCluster::kPassword),
                 QString());
    }

    void init() { m_program = std::make_unique<ProgramTestFixture>(false); }

    void cleanup()
    {
        RecordStore::instance().UseServerTables({}, {});
        const bool allUsed = m_program->allScriptedAnswersUsed();
        m_program.reset();
        QVERIFY(allUsed);
    }

    // The first start asks for the owner: on an empty database to make the tables, on one an older program made
    // with a single role (its objects since handed to the owner, as the README says) to upgrade it and give the
    // workstations' role its rights. A wrong password is told and asked again; the tables become the owner's, the
    // password is kept nowhere, and the next start asks for nothing.
    void ownerSetsUpTheDatabaseAtTheFirstStart_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("task");
        QTest::newRow("empty database") << "first"
                                        << "办公室数据库是空的，这个用户（tallyfern）不能在其中建立数据表：要由数据库的"
                                           "所有者（tallyfern_owner）建立一次";
        QTest::newRow("older database of one role")
            << "older"
            << "这个用户（tallyfern）还没有使用办公室数据库的权限：要由数据库的所有者（tallyfern_owner）授权一次";
    }

    void ownerSetsUpTheDatabaseAtTheFirstStart()
    {
        QFETCH(QString, database);
        QFETCH(QString, task);
        QVERIFY(m_cluster->createOfficeDatabase(database));
        if (database == "older")
            QVERIFY(makeOlderDatabase(database));
        const QByteArray pgpassBefore = FileContent(m_home.filePath("pgpass"));
        m_program->messages.answer(platform::AnswerOk); // the wrong password
        {
            OwnerDialogAnswers answers({"wrong", PostgresCluster::kPassword});
            QVERIFY(startOn(database));
            QCOMPARE(answers.owners, QStringList({PostgresCluster::kOwner, PostgresCluster::kOwner}));
            QCOMPARE(answers.tasks.value(0), task + "。\n请输入数据库所有者的用户名和密码；密码只用这一次，不会保存。");
        }
        QCOMPARE(m_program->messages.shown.size(), 1);
        QVERIFY2(m_program->messages.shown[0].text.startsWith("办公室数据库没有建好：\n无法连接办公室数据库"),
                 qPrintable(m_program->messages.shown[0].text));
        QVERIFY2(m_program->messages.shown[0].text.contains("password authentication failed"),
                 qPrintable(m_program->messages.shown[0].text));
        QCOMPARE(dataset::EnsureDataFolder(platform::DataFolder()), QString());
        QCOMPARE(m_cluster->query("SELECT version FROM tf_schema", database), QStringLiteral("2"));
        for (const char *object :
             {"tf_schema", "tf_files", "khb", "qyb", "yhb", "khb_f1", "khb_f13", "yhb_f1_unique", "qyb_f1_unique"})
            QCOMPARE(owner(object, database), PostgresCluster::kOwner);
        QVERIFY(
            !FileContent(platform::ProgramFolder() + "tallyfern.ini").contains(PostgresCluster::kPassword.toUtf8()));
        QCOMPARE(FileContent(m_home.filePath("pgpass")), pgpassBefore);

        RecordStore::instance().UseServerTables({}, {});
        OwnerDialogAnswers none({});
        QVERIFY(startOn(database));
        QCOMPARE(none.tasks, QStringList());
    }

    // Declining to give the owner's password ends the start, changing nothing on the server.
    void startEndsWithoutTheOwner()
    {
        QVERIFY(m_cluster->createOfficeDatabase("declined"));
        OwnerDialogAnswers answers({});
        QVERIFY(!startOn("declined"));
        QCOMPARE(answers.tasks.size(), 1);
        QVERIFY(!RecordStore::instance().InOfficeMode());
        QCOMPARE(m_cluster->query("SELECT to_regclass('tf_schema') IS NULL", "declined"), QStringLiteral("t"));
    }

    // What the workstations' role may not do, whoever types it into psql on a workstation.
    void workstationRoleIsRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("make a table") << "CREATE TABLE spare(a int)";
        QTest::newRow("change a table") << "ALTER TABLE khb ADD COLUMN spare text";
        QTest::newRow("make an index") << "CREATE INDEX spare ON khb(f2)";
        QTest::newRow("switch off the version") << "ALTER TABLE khb DISABLE TRIGGER tf_version";
        QTest::newRow("switch off the notices") << "ALTER TABLE khb DISABLE TRIGGER tf_notify";
        QTest::newRow("switch off every trigger") << "SET session_replication_role = replica";
        QTest::newRow("replace the version's function")
            << "CREATE OR REPLACE FUNCTION tf_next_version() RETURNS trigger LANGUAGE plpgsql AS "
               "$$BEGIN RETURN NEW; END$$";
        QTest::newRow("write a version") << "UPDATE khb SET version = 99";
        QTest::newRow("add with a version") << "INSERT INTO khb(version) VALUES (99)";
        QTest::newRow("add as deleted") << "INSERT INTO khb(deleted) VALUES (true)";
        QTest::newRow("write the schema version") << "UPDATE tf_schema SET version = 1";
        QTest::newRow("change the field list") << "DELETE FROM tf_fields";
        QTest::newRow("empty a table with TRUNCATE") << "TRUNCATE khb";
        QTest::newRow("drop a table") << "DROP TABLE yhb";
        QTest::newRow("set an identity back") << "SELECT setval(pg_get_serial_sequence('khb', 'id'), 1)";
        QTest::newRow("identity of another table") << "SELECT tf_move_identity('pg_class')";
    }

    void workstationRoleIsRefused()
    {
        QFETCH(QString, sql);
        QCOMPARE(m_cluster->refusal(sql, "office", PostgresCluster::kWorkstation), QStringLiteral("42501"));
    }

    // The user and region names that the owner's set-up keeps unique stay unique for the workstations' role, which
    // may not make the index itself: user names compared without spaces, region names exactly.
    void namesStayUniqueForTheWorkstationRole()
    {
        const auto asWorkstation = [&](const QString &sql) {
            return m_cluster->refusal(sql, "office", PostgresCluster::kWorkstation);
        };
        QCOMPARE(asWorkstation("INSERT INTO yhb(f1, f2) VALUES ('王五', 'x')"), QString());
        QCOMPARE(asWorkstation("INSERT INTO yhb(f1, f2) VALUES ('王 五', 'y')"), QStringLiteral("23505"));
        QCOMPARE(asWorkstation("INSERT INTO qyb(f1) VALUES ('华中')"), QString());
        QCOMPARE(asWorkstation("INSERT INTO qyb(f1) VALUES ('华中')"), QStringLiteral("23505"));
        QCOMPARE(asWorkstation("DELETE FROM yhb WHERE f1 = '王五'"), QString());
        QCOMPARE(asWorkstation("DELETE FROM qyb WHERE f1 = '华中'"), QString());
    }

    // Rows it writes get their versions from the server, and a restore's move of the identity never goes back.
    void serverKeepsVersionsAndIdentities()
    {
        const auto asWorkstation = [&](const QString &sql) {
            return m_cluster->refusal(sql, "office", PostgresCluster::kWorkstation);
        };
        QCOMPARE(asWorkstation("INSERT INTO qyb(id, f1) VALUES (500, '华北')"), QString());
        QCOMPARE(asWorkstation("UPDATE qyb SET f1 = '华南' WHERE id = 500"), QString());
        QCOMPARE(asWorkstation("UPDATE qyb SET f1 = '华东' WHERE id = 500"), QString());
        QCOMPARE(m_cluster->query("SELECT version FROM qyb WHERE id = 500", "office"), QStringLiteral("3"));
        QCOMPARE(asWorkstation("SELECT tf_move_identity('qyb')"), QString());
        QCOMPARE(asWorkstation("DELETE FROM qyb"), QString());
        QCOMPARE(asWorkstation("SELECT tf_move_identity('qyb')"), QString());
        QCOMPARE(asWorkstation("INSERT INTO qyb(f1) VALUES ('东北')"), QString());
        QVERIFY(m_cluster->query("SELECT id FROM qyb WHERE f1 = '东北'", "office").toLongLong() > 500);
    }
};

int main(int argc, char **argv)
{
    platform::GuardedApplication app(argc, argv);
    OfficeRolesTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "OfficeRolesTest.moc"
