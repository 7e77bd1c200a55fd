// Encrypted links to the office database, on throwaway servers on 127.0.0.1: one that takes only TLS with a
// certificate of the office's own CA (made here with openssl), one without TLS. A workstation set up as the README
// says (sslmode=verify-full with the office's CA certificate) connects and says the link is encrypted and the
// server verified; a certificate of another CA, a name the certificate does not carry, a missing CA file or a link
// without TLS are refused with a clear message; a link that leaves this machine unencrypted, or to a server that
// was not verified, is used only when the operator says so at start.
#include "app/MainWindow.h"
#include "app/StatusBar.h"
#include "dataset/OfficeMode.h"
#include "maintenance/OfficeDatabaseWindow.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/CompanyInfo.h"
#include "platform/system/IniFile.h"
#include "platform/system/ProgramServices.h"
#include "platform/widgets/ControlDefaults.h"
#include "platform/widgets/GuardedApplication.h"
#include "support/PostgresCluster.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <memory>

using platform::RecordStore;

namespace {

// The name on the server's certificate. The tests reach the server at 127.0.0.1 under this name (libpq's hostaddr),
// as a workstation reaches the office's server by its name: by that name it is another machine.
const QString kServerName = QStringLiteral("tallyfern-office");

} // namespace

class OfficeLinkTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_files; // certificates, keys, the workstation's password file
    std::unique_ptr<PostgresCluster> m_tls, m_plain;
    std::unique_ptr<ProgramTestFixture> m_program;

    QString file(const QString &name) const { return m_files.filePath(name); }

    bool openssl(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start("openssl", arguments);
        if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return true;
        qWarning() << "openssl" << arguments << process.readAll();
        return false;
    }

    // The office's CA, another CA, and the server's certificate for kServerName signed by the office's CA.
    bool makeCertificates()
    {
        const QStringList key = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        for (const QString &ca : {"office-ca", "other-ca"})
            if (!openssl(QStringList{"req", "-x509"} + key +
                         QStringList{"-keyout", file(ca + ".key"), "-out", file(ca + ".crt"), "-days", "30", "-subj",
                                     "/CN=" + ca}))
                return false;
        return openssl(QStringList{"req", "-new"} + key +
                       QStringList{"-keyout", file("server.key"), "-out", file("server.csr"), "-subj",
                                   "/CN=" + kServerName}) &&
               WriteFileBytes(file("names.ext"), "subjectAltName=DNS:" + kServerName.toUtf8() + "\n") &&
               openssl({"x509", "-req", "-in", file("server.csr"), "-CA", file("office-ca.crt"), "-CAkey",
                        file("office-ca.key"), "-CAcreateserial", "-out", file("server.crt"), "-days", "30", "-extfile",
                        file("names.ext")});
    }

    // A database "office" as the README sets it up: the owner made the tables for the workstations' role.
    static bool setUpOffice(PostgresCluster &cluster)
    {
        return cluster.error().isEmpty() && cluster.createOfficeDatabase("office") &&
               dataset::SetUpOfficeDatabase(cluster.conninfoAs(PostgresCluster::kWorkstation, "office"),
                                            PostgresCluster::kOwner, PostgresCluster::kPassword)
                   .isEmpty();
    }

    // The workstation's setting: the server by a name, at 127.0.0.1, as the workstations' role with its password
    // file; `tls` adds to it.
    QString setting(const QString &cluster, const QString &host, const QString &tls) const
    {
        return QStringLiteral("host=%1 hostaddr=127.0.0.1 port=%2 dbname=office user=%3 passfile=%4 %5")
            .arg(host)
            .arg((cluster == "tls" ? m_tls : m_plain)->tcpPort())
            .arg(PostgresCluster::kWorkstation, file("pgpass"), tls)
            .trimmed();
    }
    QString verifyFull(const QString &ca) const { return "sslmode=verify-full sslrootcert=" + file(ca); }
    bool start(const QString &conninfo)
    {
        return platform::IniFile::Write(platform::ProgramFolder() + "tallyfern.ini", "office", "Connection",
                                        conninfo) &&
               dataset::EnterOfficeModeAtStart();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(makeCertificates());
        QVERIFY(WriteFileBytes(
            file("pgpass"),
            QStringLiteral("*:*:*:%1:%2\n").arg(PostgresCluster::kWorkstation, PostgresCluster::kPassword).toUtf8()));
        QVERIFY(QFile::setPermissions(file("pgpass"), QFile::ReadOwner | QFile::WriteOwner));
        m_tls = std::make_unique<PostgresCluster>(PostgresCluster::Network{file("server.crt"), file("server.key")});
        QVERIFY2(setUpOffice(*m_tls), qPrintable(m_tls->error()));
        m_plain = std::make_unique<PostgresCluster>(PostgresCluster::Network{});
        QVERIFY2(setUpOffice(*m_plain), qPrintable(m_plain->error()));
    }

    void init() { m_program = std::make_unique<ProgramTestFixture>(false); }

    void cleanup()
    {
        CloseAllWindows();
        RecordStore::instance().UseServerTables({}, {});
        const bool allUsed = m_program->allScriptedAnswersUsed();
        m_program.reset();
        QVERIFY(allUsed);
    }

    // The README's setting: the program works over TLS without a word, the server sees the link encrypted, and the
    // status bar's tooltip and "测试连接" say it is encrypted and the server verified.
    void verifiedLink()
    {
        const QString conninfo = setting("tls", kServerName, verifyFull("office-ca.crt"));
        QVERIFY(start(conninfo));
        QCOMPARE(m_program->messages.shown.size(), 0);
        QCOMPARE(m_tls->query("SELECT count(*) FROM pg_stat_ssl JOIN pg_stat_activity USING (pid) "
                              "WHERE ssl AND application_name = 'tallyfern'"),
                 QStringLiteral("1"));
        using platform::CompanyKey;
        for (CompanyKey key : {CompanyKey::Name, CompanyKey::Address, CompanyKey::Phone1, CompanyKey::ContactPerson})
            QVERIFY(platform::CompanyInfo::Write(key, QStringLiteral("值")));
        MainWindow *window = OpenMainWindow();
        QVERIFY(window);
        const QString tip = Child<QLabel>(Child<StatusBar>(window, "状态条1"), "part4")->toolTip();
        QCOMPARE(tip.section('\n', -1), QStringLiteral("连接：已加密（TLSv1.3），服务器已验证"));
        QCOMPARE(tip.section('\n', 1, 1), QStringLiteral("主机：%1（127.0.0.1）").arg(kServerName));

        auto *office = maintenance::OpenOfficeDatabaseWindow({});
        QVERIFY(QTest::qWaitForWindowExposed(office));
        Child<QLineEdit>(office, "编辑框1")->setText(conninfo);
        m_program->messages.answer(platform::AnswerOk);
        QTest::mouseClick(Child<QPushButton>(office, "按钮1"), Qt::LeftButton);
        QCOMPARE(m_program->messages.shown.size(), 1);
        QCOMPARE(m_program->messages.shown[0].text,
                 QStringLiteral("连接成功：办公室数据库可以使用。\n连接：已加密（TLSv1.3），服务器已验证。"));
    }

    // Refused before any data travels, with what is wrong in words a clerk can pass on to the administrator.
    void refusedLinks_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("tls");
        QTest::addColumn<QString>("cause");
        QTest::newRow("certificate of another CA")
            << kServerName << verifyFull("other-ca.crt")
            << "服务器的证书没有通过验证：它不是办公室的 CA 证书（连接设置中的 sslrootcert）签发的，或者已经过期。"
               "别的机器可能在冒充服务器，没有连接";
        QTest::newRow("name not on the certificate")
            << "localhost" << verifyFull("office-ca.crt")
            << "服务器证书上的名称与连接设置中的主机名（host）不符，别的机器可能在冒充服务器，没有连接。"
               "请在连接设置中使用证书上的服务器名称";
        QTest::newRow("no CA file")
            << kServerName << verifyFull("missing.crt")
            << "找不到办公室的 CA 证书文件（连接设置中的 sslrootcert），无法验证服务器，没有连接";
        QTest::newRow("without TLS")
            << kServerName << "sslmode=disable"
            << "服务器只接受加密的连接，请在连接设置中使用 sslmode=verify-full 和办公室的 CA 证书";
    }

    void refusedLinks()
    {
        QFETCH(QString, host);
        QFETCH(QString, tls);
        QFETCH(QString, cause);
        m_program->messages.answer(platform::AnswerOk);
        QVERIFY(!start(setting("tls", host, tls)));
        QVERIFY(!RecordStore::instance().InOfficeMode());
        QCOMPARE(m_program->messages.shown.size(), 1);
        const QString text = m_program->messages.shown[0].text;
        QVERIFY2(text.startsWith(
                     QStringLiteral("无法使用办公室数据库（%1/office），程序不能启动。\n\n无法连接办公室数据库：")
                         .arg(host) +
                     cause + "\n（技术细节："),
                 qPrintable(text));
    }

    // A link that leaves this machine without TLS, or to a server that was not verified, waits for the operator's
    // word; one on this machine does not.
    void warningAtStart_data()
    {
        QTest::addColumn<QString>("cluster");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("tls");
        QTest::addColumn<int>("answer"); // -1: no box expected
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("link"); // the tooltip's last line once started
        const QString plain = "与办公室数据库（office-server/office）的连接没有加密：客户资料和密码以明文在网络上"
                              "传送，别人可能看到或冒充服务器。";
        const QString unverified = "与办公室数据库（tallyfern-office/office）的连接虽已加密，但没有验证服务器："
                                   "别的机器可能冒充服务器，看到并改动客户资料和密码。";
        QTest::newRow("plain, declined") << "plain"
                                         << "office-server"
                                         << "" << int(platform::AnswerCancel) << plain << "";
        QTest::newRow("plain, accepted") << "plain"
                                         << "office-server"
                                         << "" << int(platform::AnswerOk) << plain << "连接：没有加密";
        QTest::newRow("encrypted, not verified")
            << "tls" << kServerName << "sslmode=require" << int(platform::AnswerOk) << unverified
            << "连接：已加密（TLSv1.3），但没有验证服务器（sslmode 不是 verify-full）";
        QTest::newRow("plain, on this machine") << "plain"
                                                << "localhost"
                                                << "" << -1 << ""
                                                << "连接：没有加密";
    }

    void warningAtStart()
    {
        QFETCH(QString, cluster);
        QFETCH(QString, host);
        QFETCH(QString, tls);
        QFETCH(int, answer);
        QFETCH(QString, warning);
        QFETCH(QString, link);
        const bool asked = answer != -1;
        if (asked)
            m_program->messages.answer(answer);
        QCOMPARE(start(setting(cluster, host, tls)), !link.isEmpty());
        QCOMPARE(RecordStore::instance().InOfficeMode(), !link.isEmpty());
        QCOMPARE(m_program->messages.shown.size(), asked ? 1 : 0);
        if (asked) {
            const auto &box = m_program->messages.shown[0];
            QCOMPARE(box.text,
                     warning +
                         "\n\n请管理员按 README 为服务器启用 TLS，并在连接设置中使用 sslmode=verify-full 和办公室的 "
                         "CA 证书。\n\n按“确定”仍然使用这个连接，按“取消”结束程序。");
            QCOMPARE(box.title, QStringLiteral("办公室数据库"));
            QCOMPARE(box.flags, platform::MbOkCancel | platform::MbWarning);
        }
        if (!link.isEmpty())
            QCOMPARE(dataset::DatabaseInUseToolTip().section('\n', -1), link);
    }
};

int main(int argc, char **argv)
{
    platform::GuardedApplication app(argc, argv);
    OfficeLinkTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "OfficeLinkTest.moc"
