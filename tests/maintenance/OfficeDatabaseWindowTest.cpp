// The window "办公室数据库" against a throwaway server: what it shows, what a test of the connection tells, what
// "保存" writes to the settings file, and how the migration of the data set is driven, stopped and reported.
#include "maintenance/OfficeDatabaseWindow.h"
#include "dataset/OfficeMode.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/IniFile.h"
#include "platform/system/ProgramServices.h"
#include "support/OwnerDialogAnswers.h"
#include "support/PostgresCluster.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <memory>

using maintenance::OfficeDatabaseWindow;
using maintenance::OfficeMigration;

namespace {

const QString kTitle = QStringLiteral("办公室数据库");

QString SettingsFile()
{
    return platform::ProgramFolder() + "tallyfern.ini";
}
QString Setting()
{
    return platform::IniFile::Read(SettingsFile(), "office", "Connection");
}

} // namespace

class OfficeDatabaseWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PostgresCluster> m_cluster;
    std::unique_ptr<ProgramTestFixture> m_program;
    QPointer<OfficeDatabaseWindow> m_window;

    bool open(OfficeMigration migration = {})
    {
        m_window = maintenance::OpenOfficeDatabaseWindow(std::move(migration));
        return QTest::qWaitForWindowExposed(m_window);
    }
    QPushButton *button(const char *name) const { return Child<QPushButton>(m_window, name); }
    QLineEdit *connectionBox() const { return Child<QLineEdit>(m_window, "编辑框1"); }
    void typeConnection(const QString &conninfo)
    {
        connectionBox()->clear();
        TypeText(connectionBox(), conninfo);
    }
    bool oneBox(const QString &text, int flags)
    {
        const auto &shown = m_program->messages.shown;
        if (shown.size() != 1 || shown[0].text != text || shown[0].title != kTitle || shown[0].flags != flags) {
            qWarning() << (shown.isEmpty() ? QString("no box") : shown.last().text);
            return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        m_cluster = std::make_unique<PostgresCluster>();
        QVERIFY2(m_cluster->error().isEmpty(), qPrintable(m_cluster->error()));
        for (const char *database : {"ready", "empty", "newer"})
            m_cluster->query(QStringLiteral("CREATE DATABASE %1").arg(database));
        m_cluster->query("CREATE ROLE clerk LOGIN");
        m_cluster->query("CREATE TABLE tf_schema(version integer NOT NULL); INSERT INTO tf_schema VALUES (99)",
                         "newer");
        QVERIFY2(m_cluster->error().isEmpty(), qPrintable(m_cluster->error()));
        platform::RecordStore maker; // a workstation that started once on "ready" made its schema
        maker.UseServerTables(m_cluster->conninfo("ready"), {{"/nowhere/khb.edb", "khb"}});
        // "office" as the README sets it up: the owner made the tables for the workstations' role
        QVERIFY(m_cluster->createOfficeDatabase("office"));
        QCOMPARE(dataset::SetUpOfficeDatabase(m_cluster->conninfoAs(PostgresCluster::kWorkstation, "office"),
                                              PostgresCluster::kOwner, PostgresCluster::kPassword),
                 QString());
    }

    void init() { m_program = std::make_unique<ProgramTestFixture>(); }

    void cleanup()
    {
        CloseAllWindows();
        QVERIFY(m_program->allScriptedAnswersUsed());
        m_program.reset();
    }

    void showsModeAndSetting()
    {
        QVERIFY(platform::IniFile::Write(SettingsFile(), "office", "Connection", "service=office"));
        QVERIFY(open());
        QCOMPARE(Child<QLabel>(m_window, "标签1")->text(), QStringLiteral("正在使用：本机的数据文件（单机模式）"));
        QCOMPARE(connectionBox()->text(), QStringLiteral("service=office"));
        QVERIFY(!button("按钮4")->isEnabled()); // "取消" only while migrating
    }

    void testConnection_data()
    {
        QTest::addColumn<QString>("database"); // empty: the connection setting is empty
        QTest::addColumn<QString>("user");     // empty: the cluster's own
        QTest::addColumn<QString>("message");  // how the box begins
        QTest::addColumn<int>("flags");
        const int fine = platform::MbOk | platform::MbInformation, bad = platform::MbOk | platform::MbError;
        QTest::newRow("empty setting") << ""
                                       << ""
                                       << "连接设置是空的：程序使用本机的数据文件（单机模式）。" << fine;
        const QString socket = "\n连接：本机连接（Unix 套接字，不经过网络）。";
        const QString ownerNote = "\n注意：这个用户（tallyfern_test）能改动办公室数据库的数据表结构，比工作站需要的"
                                  "权限多；工作站最好使用只能读写数据的用户（见 README）。";
        QTest::newRow("ready, as the owner") << "ready"
                                             << ""
                                             << "连接成功：办公室数据库可以使用。" + socket + ownerNote << fine;
        QTest::newRow("ready, as the workstations' role")
            << "office" << PostgresCluster::kWorkstation << "连接成功：办公室数据库可以使用。" + socket << fine;
        QTest::newRow("empty database") << "empty"
                                        << ""
                                        << "连接成功：办公室数据库是空的，第一次启动时会在其中建立数据表；"
                                           "也可以把本机的数据迁移过去。" +
                                               socket + ownerNote
                                        << fine;
        QTest::newRow("no right to make tables")
            << "empty"
            << "clerk"
            << "连接成功，但还不能使用：办公室数据库是空的，这个用户（clerk）不能在其中建立数据表：要由数据库的所有者"
               "（tallyfern_test）建立一次。\n请按“建立数据表”，由数据库的所有者来做。" +
                   socket
            << platform::MbOk + platform::MbWarning;
        QTest::newRow("no rights yet")
            << "ready"
            << "clerk"
            << "连接成功，但还不能使用：这个用户（clerk）还没有使用办公室数据库的权限：要由数据库的所有者"
               "（tallyfern_test）授权一次。\n请按“建立数据表”，由数据库的所有者来做。" +
                   socket
            << platform::MbOk + platform::MbWarning;
        QTest::newRow("newer") << "newer"
                               << ""
                               << "办公室数据库不能使用：\n办公室数据库的版本比本程序新，请升级程序。\n"
                                  "（技术细节：数据库版本 99，本程序版本 2）"
                               << bad;
        QTest::newRow("no such database")
            << "missing"
            << ""
            << "办公室数据库不能使用：\n无法连接办公室数据库，请检查网络、服务器和连接设置，"
               "恢复后再试\n（技术细节："
            << bad;
    }

    void testConnection()
    {
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, message);
        QFETCH(int, flags);
        QVERIFY(open());
        QString conninfo = database.isEmpty() ? QString() : m_cluster->conninfo(database);
        if (!user.isEmpty())
            conninfo += " user=" + user;
        typeConnection(conninfo);
        m_program->messages.answer(platform::AnswerOk);
        QTest::mouseClick(button("按钮1"), Qt::LeftButton);
        QCOMPARE(m_program->messages.shown.size(), 1);
        if (message.endsWith("（技术细节：")) // libpq's own words follow
            QVERIFY2(m_program->messages.shown[0].text.startsWith(message),
                     qPrintable(m_program->messages.shown[0].text));
        else
            QCOMPARE(m_program->messages.shown[0].text, message);
        QCOMPARE(m_program->messages.shown[0].flags, flags);
        QCOMPARE(m_cluster->query("SELECT to_regclass('tf_schema') IS NULL", "empty"), QStringLiteral("t"));
        QCOMPARE(Setting(), QString()); // a test saves nothing
    }

    // "建立数据表" asks for the owner only where the workstations' role cannot go on by itself, and keeps the
    // password nowhere: declined, nothing changes; given, the tables are made for the role; asked again, it says the
    // owner is not needed.
    void setUpByTheOwner()
    {
        QVERIFY(m_cluster->createOfficeDatabase("fresh"));
        QVERIFY(open());
        typeConnection(m_cluster->conninfoAs(PostgresCluster::kWorkstation, "fresh"));
        {
            OwnerDialogAnswers declined({});
            QTest::mouseClick(button("按钮6"), Qt::LeftButton);
            QCOMPARE(declined.owners, QStringList{PostgresCluster::kOwner});
        }
        QCOMPARE(m_program->messages.shown.size(), 0);
        QCOMPARE(m_cluster->query("SELECT to_regclass('tf_schema') IS NULL", "fresh"), QStringLiteral("t"));

        m_program->messages.answer(platform::AnswerOk);
        {
            OwnerDialogAnswers given({PostgresCluster::kPassword});
            QTest::mouseClick(button("按钮6"), Qt::LeftButton);
        }
        QVERIFY(oneBox("办公室数据库的数据表已经建好，这个用户（tallyfern）可以使用了。",
                       platform::MbOk | platform::MbInformation));
        QCOMPARE(m_cluster->query("SELECT string_agg(tablename, ',' ORDER BY tablename) FROM pg_tables WHERE "
                                  "tableowner = 'tallyfern_owner' AND tablename IN ('khb', 'qyb', 'yhb')",
                                  "fresh"),
                 QStringLiteral("khb,qyb,yhb"));
        QCOMPARE(Setting(), QString());
        QVERIFY(!FileContent(SettingsFile()).contains(PostgresCluster::kPassword.toUtf8()));

        m_program->messages.shown.clear();
        m_program->messages.answer(platform::AnswerOk);
        OwnerDialogAnswers notAsked({});
        QTest::mouseClick(button("按钮6"), Qt::LeftButton);
        QCOMPARE(notAsked.tasks, QStringList());
        QVERIFY(oneBox("办公室数据库的数据表已经建好，这个用户（tallyfern）可以使用，不需要数据库的所有者。",
                       platform::MbOk | platform::MbInformation));
    }

    void save_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("stored");
        const int fine = platform::MbOk | platform::MbInformation, warned = platform::MbOk | platform::MbWarning;
        QTest::newRow("service") << " service=office "
                                 << "已保存：下次启动时使用办公室数据库（office）。" << fine << "service=office";
        QTest::newRow("host and database")
            << "host=server dbname=customers"
            << "已保存：下次启动时使用办公室数据库（server/customers）。" << fine << "host=server dbname=customers";
        QTest::newRow("empty") << ""
                               << "已保存：下次启动时使用本机的数据文件（单机模式）。" << fine << "";
        QTest::newRow("password") << "host=server password=secret"
                                  << "连接设置中不能写密码，请把密码写在 ~/.pgpass 或 pg_service.conf 中。" << warned
                                  << "service=before";
        QTest::newRow("password in a URI")
            << "postgresql://clerk:secret@server/customers"
            << "连接设置中不能写密码，请把密码写在 ~/.pgpass 或 pg_service.conf 中。" << warned << "service=before";
    }

    void save()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(int, flags);
        QFETCH(QString, stored);
        QVERIFY(platform::IniFile::Write(SettingsFile(), "office", "Connection", "service=before"));
        QVERIFY(open());
        typeConnection(typed);
        m_program->messages.answer(platform::AnswerOk);
        QTest::mouseClick(button("按钮2"), Qt::LeftButton);
        QVERIFY(oneBox(message, flags));
        QCOMPARE(Setting(), stored);
        QCOMPARE(Child<QLabel>(m_window, "标签1")->text(), QStringLiteral("正在使用：本机的数据文件（单机模式）"));
    }

    void migrationNotYetAvailable()
    {
        QVERIFY(open());
        QVERIFY(!button("按钮3")->isEnabled());
    }

    void migration_data()
    {
        QTest::addColumn<bool>("cancel");     // the clerk presses "取消" halfway
        QTest::addColumn<QString>("problem"); // what the migration answers
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("done") << false << ""
                              << "数据已迁移到办公室数据库，连接设置已保存，下次启动时生效。"
                              << "service=office";
        QTest::newRow("cancelled") << true << "已停止"
                                   << "迁移已取消，办公室数据库没有改变。"
                                   << "";
        QTest::newRow("refused") << false << "办公室数据库不是空的"
                                 << "迁移没有完成，办公室数据库没有改变：\n办公室数据库不是空的"
                                 << "";
    }

    void migration()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, problem);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        QString target;
        QList<bool> answers;
        QList<bool> exitEnabled;
        QVERIFY(open([&](const QString &conninfo, const std::function<bool(int)> &progress) {
            target = conninfo;
            answers << progress(50);
            exitEnabled << button("按钮5")->isEnabled();
            m_window->close(); // refused while the migration runs
            if (cancel)
                QTest::mouseClick(button("按钮4"), Qt::LeftButton);
            answers << progress(100);
            return problem;
        }));
        typeConnection("service=office");
        m_program->messages.answer(platform::AnswerOk); // the question
        m_program->messages.answer(platform::AnswerOk); // the outcome
        QTest::mouseClick(button("按钮3"), Qt::LeftButton);

        QCOMPARE(target, QStringLiteral("service=office"));
        QCOMPARE(answers, QList<bool>({true, !cancel}));
        QCOMPARE(exitEnabled, QList<bool>({false}));
        QVERIFY(m_window);
        QCOMPARE(Child<QProgressBar>(m_window, "进度条1")->value(), 100);
        QCOMPARE(m_program->messages.shown.size(), 2);
        QCOMPARE(m_program->messages.shown[0].text,
                 QStringLiteral("把本机的全部数据迁移到办公室数据库（office）吗？办公室数据库必须是空的。"));
        QCOMPARE(m_program->messages.shown[1].text, message);
        QCOMPARE(Setting(), stored);
        QVERIFY(button("按钮5")->isEnabled());
        QVERIFY(!button("按钮4")->isEnabled());
    }

    void migrationNotConfirmed()
    {
        bool ran = false;
        QVERIFY(open([&](const QString &, const std::function<bool(int)> &) {
            ran = true;
            return QString();
        }));
        typeConnection("service=office");
        m_program->messages.answer(platform::AnswerCancel);
        QTest::mouseClick(button("按钮3"), Qt::LeftButton);
        QVERIFY(!ran);
        QCOMPARE(Setting(), QString());
    }
};

QTEST_MAIN(OfficeDatabaseWindowTest)
#include "OfficeDatabaseWindowTest.moc"
