// Office mode as a workstation meets it: the setting of the program folder decides at start where the tables live,
// a server that cannot be used ends the start with a clear message instead of falling back to local files, the
// status bar names the database, and a server that goes away and comes back costs one refused action, no more.
#include "dataset/OfficeMode.h"
#include "app/MainWindow.h"
#include "app/StatusBar.h"
#include "dataset/DataFolderSetup.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/CompanyInfo.h"
#include "platform/system/IniFile.h"
#include "platform/system/ProgramServices.h"
#include "platform/widgets/ControlDefaults.h"
#include "platform/widgets/GuardedApplication.h"
#include "regions/RegionEntryWindow.h"
#include "regions/RegionTable.h"
#include "support/PostgresCluster.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Complete company information, wherever the program keeps it.
bool WriteCompany()
{
    using platform::CompanyKey;
    for (CompanyKey key : {CompanyKey::Name, CompanyKey::Address, CompanyKey::Phone1, CompanyKey::ContactPerson})
        if (!platform::CompanyInfo::Write(key, QStringLiteral("值")))
            return false;
    return true;
}

} // namespace

class OfficeModeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PostgresCluster> m_cluster;
    std::unique_ptr<ProgramTestFixture> m_program;
    QTemporaryDir m_serviceFolder;

    bool setConnection(const QString &conninfo)
    {
        return platform::IniFile::Write(platform::ProgramFolder() + "tallyfern.ini", "office", "Connection", conninfo);
    }

    // A service entry per database, as an office keeps its server's address in pg_service.conf.
    bool writeServiceFile()
    {
        QByteArray entries;
        const std::pair<const char *, const char *> services[] = {
            {"office", "office"}, {"newer", "newer"}, {"tallyfern-branch-office", "office"}};
        for (const auto &[service, database] : services) {
            entries += QByteArray("[") + service + "]\n";
            for (const QString &word : connection(database).split(' '))
                entries += word.toUtf8() + "\n";
        }
        const QString path = m_serviceFolder.filePath("pg_service.conf");
        qputenv("PGSERVICEFILE", path.toUtf8());
        return WriteFileBytes(path, entries);
    }

    // How a workstation connects: as the workstations' role to "office", to a newer program's database as the
    // cluster's owner (the workstations' role there has no rights to be told about first).
    QString connection(const QString &database) const
    {
        return database == "office" ? m_cluster->conninfoAs(PostgresCluster::kWorkstation, database)
                                    : m_cluster->conninfo(database);
    }

    int regionsOnServer(const QString &name)
    {
        return m_cluster
            ->query(QStringLiteral("SELECT count(*) FROM qyb WHERE f1 = '%1' AND NOT deleted").arg(name), "office")
            .toInt();
    }

    // Types a first-level region into the region window and presses "保存".
    static void enterRegion(QWidget *window, const QString &name)
    {
        QLineEdit *nameBox = Child<QLineEdit>(window, "编辑框1");
        nameBox->clear();
        TypeText(nameBox, name);
        QLineEdit *levelBox = Child<QComboBox>(window, "组合框1")->lineEdit();
        levelBox->clear();
        TypeText(levelBox, regions::LevelNames().at(0));
        QTest::mouseClick(Child<QPushButton>(window, "按钮1"), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        m_cluster = std::make_unique<PostgresCluster>();
        QVERIFY2(m_cluster->error().isEmpty(), qPrintable(m_cluster->error()));
        // "office" as the README sets it up: the owner made the tables for the workstations' role
        QVERIFY(m_cluster->createOfficeDatabase("office"));
        QCOMPARE(
            dataset::SetUpOfficeDatabase(connection("office"), PostgresCluster::kOwner, PostgresCluster::kPassword),
            QString());
        m_cluster->query("CREATE DATABASE newer");
        // a database a newer program made
        m_cluster->query("CREATE TABLE tf_schema(version integer NOT NULL); INSERT INTO tf_schema VALUES (99)",
                         "newer");
        QVERIFY2(m_cluster->error().isEmpty(), qPrintable(m_cluster->error()));
        QVERIFY(writeServiceFile());
    }

    void init() { m_program = std::make_unique<ProgramTestFixture>(false); }

    void cleanup()
    {
        CloseAllWindows();
        platform::RecordStore::instance().UseServerTables({}, {});
        QVERIFY(m_program->allScriptedAnswersUsed());
        m_program.reset();
    }

    void startFollowsTheSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("message"); // how the box begins; empty: no box
        QTest::addColumn<QString>("inUse");
        QTest::newRow("no setting") << "" << true << ""
                                    << "数据库：本机";
        QTest::newRow("service") << "service=office" << true << ""
                                 << "数据库：办公室（office）";
        QTest::newRow("no server there")
            << "host=/nonexistent port=5432 dbname=office" << false
            << "无法使用办公室数据库（/nonexistent/"
               "office），程序不能启动。\n\n无法连接办公室数据库，请检查网络、服务器和连接设置，"
               "恢复后再试\n（技术细节："
            << "数据库：本机";
        QTest::newRow("newer database")
            << "service=newer" << false
            << "无法使用办公室数据库（newer），程序不能启动。\n\n办公室数据库的版本比本程序新，"
               "请升级程序。"
            << "数据库：本机";
        QTest::newRow("no such service") << "service=nowhere" << false
                                         << "无法使用办公室数据库（nowhere），程序不能启动。\n\n无法连接办公室数据库"
                                         << "数据库：本机";
    }

    void startFollowsTheSetting()
    {
        QFETCH(QString, setting);
        QFETCH(bool, started);
        QFETCH(QString, message);
        QFETCH(QString, inUse);
        if (!setting.isEmpty())
            QVERIFY(setConnection(setting));
        if (!message.isEmpty())
            m_program->messages.answer(platform::AnswerOk);

        QCOMPARE(dataset::EnterOfficeModeAtStart(), started);
        QCOMPARE(dataset::DatabaseInUseText(), inUse);
        if (message.isEmpty()) {
            QVERIFY(m_program->messages.shown.isEmpty());
            return;
        }
        QCOMPARE(m_program->messages.shown.size(), 1);
        const auto &box = m_program->messages.shown[0];
        QVERIFY2(box.text.startsWith(message), qPrintable(box.text));
        QVERIFY2(box.text.endsWith("请检查服务器和网络后再启动；连接设置在程序文件夹的 tallyfern.ini 中。"),
                 qPrintable(box.text));
        QCOMPARE(box.title, QStringLiteral("办公室数据库"));
        QCOMPARE(box.flags, platform::MbOk | platform::MbError);
    }

    // A setting the start cannot trust ends the start before any connection is made: a password where anyone who
    // reads the program folder finds it, or a settings file that cannot be read, which would otherwise count as the
    // single-workstation mode while the office works on the server.
    void startRefusesWhatItCannotTrust_data()
    {
        QTest::addColumn<QString>("setting"); // empty: tallyfern.ini is made unreadable instead
        QTest::addColumn<QString>("unreadable");
        QTest::addColumn<QString>("message");
        const QString password = "程序文件夹中 tallyfern.ini 的办公室数据库连接设置中写了密码，程序不能启动。\n\n"
                                 "密码不能写在 tallyfern.ini 中：请把它写在 ~/.pgpass 或 pg_service.conf 中，"
                                 "再从连接设置中删去。";
        const QString unreadable = "程序文件夹中的设置文件无法读取：%1\n"
                                   "不能确定是否使用办公室数据库，程序不能启动（否则客户资料可能录入本机的数据文件，"
                                   "而办公室在服务器上工作）。\n请修好或删除这个文件（见 README）。";
        QTest::newRow("password word") << "service=office password=secret"
                                       << "" << password;
        QTest::newRow("password in a URI") << "postgresql://tallyfern_test:secret@/office?host=/nonexistent"
                                           << "" << password;
        QTest::newRow("settings file is a folder") << ""
                                                   << "folder" << unreadable;
        QTest::newRow("settings file links to nowhere") << ""
                                                        << "dangling link" << unreadable;
    }

    void startRefusesWhatItCannotTrust()
    {
        QFETCH(QString, setting);
        QFETCH(QString, unreadable);
        QFETCH(QString, message);
        const QString settings = platform::ProgramFolder() + "tallyfern.ini";
        if (!setting.isEmpty())
            QVERIFY(setConnection(setting));
        else if (unreadable == "folder")
            QVERIFY(QDir().mkpath(settings));
        else
            QVERIFY(QFile::link(platform::ProgramFolder() + "gone.ini", settings));
        m_program->messages.answer(platform::AnswerOk);

        QVERIFY(!dataset::EnterOfficeModeAtStart());
        QVERIFY(!platform::RecordStore::instance().InOfficeMode());
        QCOMPARE(m_program->messages.shown.size(), 1);
        QCOMPARE(m_program->messages.shown[0].text, message.arg(QDir::toNativeSeparators(settings)));
        QCOMPARE(m_program->messages.shown[0].title, QStringLiteral("办公室数据库"));
        QCOMPARE(m_program->messages.shown[0].flags, platform::MbOk | platform::MbError);
    }

    // The status bar names the database whole, beside an operation text that stays whole too, and its tooltip says
    // where the link leads and how it is protected.
    void statusBarNamesTheDatabaseWhole_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short") << "office"
                               << "数据库：办公室（office）";
        QTest::newRow("long") << "tallyfern-branch-office"
                              << "办公室（tallyfern-branch-office）";
    }

    void statusBarNamesTheDatabaseWhole()
    {
        QFETCH(QString, service);
        QFETCH(QString, shown);
        QVERIFY(setConnection("service=" + service));
        QVERIFY(dataset::EnterOfficeModeAtStart());
        QCOMPARE(dataset::EnsureDataFolder(platform::DataFolder()), QString());
        QVERIFY(WriteCompany());
        MainWindow *window = OpenMainWindow();
        QVERIFY(window);
        const auto *bar = Child<StatusBar>(window, "状态条1");
        for (const char *name : {"part3", "part4", "part6"}) {
            const auto *part = Child<QLabel>(bar, name);
            QVERIFY2(part->fontMetrics().horizontalAdvance(part->text()) <= part->contentsRect().width(), name);
        }
        const auto *part = Child<QLabel>(bar, "part4");
        QCOMPARE(part->text(), shown);
        QCOMPARE(Child<QLabel>(bar, "part3")->text(), QStringLiteral("启动完毕可以进行操作了"));
        const QStringList tip = part->toolTip().split('\n');
        const QStringList words = connection("office").split(' ');
        QCOMPARE(tip.value(0), QStringLiteral("数据库：办公室（%1）").arg(service));
        QCOMPARE(tip.mid(1), QStringList({"主机：" + words[0].mid(5), "端口：" + words[1].mid(5), "数据库名：office",
                                          "用户：" + words[2].mid(5),
                                          QStringLiteral("连接：本机连接（Unix 套接字，不经过网络）")}));
    }

    // The tables are made on the server, never beside the program as files, and the main window says so.
    void officeTablesLiveOnTheServer()
    {
        QVERIFY(setConnection("service=office"));
        QVERIFY(dataset::EnterOfficeModeAtStart());
        QCOMPARE(dataset::EnsureDataFolder(platform::DataFolder()), QString());
        QVERIFY(dataset::DataTablesExist(platform::DataFolder()));
        QCOMPARE(m_cluster->query("SELECT string_agg(DISTINCT table_name, ',' ORDER BY table_name) FROM tf_fields",
                                  "office"),
                 QStringLiteral("khb,qyb,yhb"));
        for (const char *file : {"khb.edb", "qyb.edb", "yhb.edb"})
            QVERIFY2(!QFileInfo::exists(platform::DataFolder() + file), file);

        QVERIFY(WriteCompany());
        QVERIFY(!QFileInfo::exists(platform::DataFolder() + "khda.ini"));
        MainWindow *window = OpenMainWindow();
        QVERIFY(window);
        QCOMPARE(Child<QLabel>(Child<StatusBar>(window, "状态条1"), "part4")->text(),
                 QStringLiteral("数据库：办公室（office）"));
    }

    // The server stopped under an open window: the save is refused with what happened and what to do, nothing is
    // written, the window stays usable, and once the server is back the same save goes through.
    void serverGoneAndBack()
    {
        QVERIFY(setConnection("service=office"));
        QVERIFY(dataset::EnterOfficeModeAtStart());
        QCOMPARE(dataset::EnsureDataFolder(platform::DataFolder()), QString());
        m_cluster->query("TRUNCATE qyb", "office");
        QWidget *window = OpenRegionEntryWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        enterRegion(window, QStringLiteral("华北"));
        QCOMPARE(m_program->messages.shown.size(), 0);

        QVERIFY2(m_cluster->stop(), qPrintable(m_cluster->error()));
        m_program->messages.answer(platform::AnswerOk);
        enterRegion(window, QStringLiteral("华南"));
        QCOMPARE(m_program->messages.shown.size(), 1);
        const auto &box = m_program->messages.shown[0];
        QVERIFY2(box.text.startsWith("运行错误，本次操作已停止：\n无法连接办公室数据库，请检查网络、服务器和连接设置，"
                                     "恢复后再试\n（技术细节："),
                 qPrintable(box.text));
        QCOMPARE(box.title, QStringLiteral("运行错误"));

        QVERIFY2(m_cluster->start(), qPrintable(m_cluster->error()));
        QCOMPARE(regionsOnServer("华南"), 0);
        enterRegion(window, QStringLiteral("华南"));
        QCOMPARE(m_program->messages.shown.size(), 1);
        QCOMPARE(regionsOnServer("华北"), 1);
        QCOMPARE(regionsOnServer("华南"), 1);

        // the connection cut while the clerk was idle: the next save goes over a new one, without a word
        const QString ours = "FROM pg_stat_activity WHERE application_name = 'tallyfern'";
        m_cluster->query("SELECT count(pg_terminate_backend(pid)) " + ours);
        QTRY_COMPARE(m_cluster->query("SELECT count(*) " + ours), QStringLiteral("0"));
        enterRegion(window, QStringLiteral("东北"));
        QCOMPARE(m_program->messages.shown.size(), 1);
        QCOMPARE(regionsOnServer("东北"), 1);
    }
};

int main(int argc, char **argv)
{
    platform::GuardedApplication app(argc, argv); // where the store's errors reach the operator
    OfficeModeTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "OfficeModeTest.moc"
