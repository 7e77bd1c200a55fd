// The administrator's password setting: the default only while the settings file does not exist, a settings
// file that cannot be read locks the administrator out and says why, and the tool that sets the password
// reports a write the disk refuses and leaves the old setting in force.
#include "users/AdminPassword.h"
#include "platform/system/IniFile.h"
#include "platform/system/SharedValues.h"
#include "platform/widgets/MessageBoxes.h"
#include "support/TestSupport.h"
#include "users/LoginWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <memory>

using users::AdminCheck;

Q_DECLARE_METATYPE(AdminCheck)

class AdminPasswordTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramTestFixture> m_program;

    QString settings() const { return users::SettingsFile(m_program->folder.runDirectory()); }

    // Puts the named state of the settings file in place; "changed" holds the hash of "新口令".
    bool prepare(const QString &state)
    {
        const QString path = settings();
        if (state == "missing")
            return true;
        if (state == "changed")
            return users::SetAdminPassword(m_program->folder.runDirectory(), QStringLiteral("新口令"));
        if (state == "empty")
            return WriteFileBytes(path, {});
        if (state == "garbage")
            return WriteFileBytes(path, QByteArray("\x00\xff\xfe garbage \x01", 14));
        if (state == "key missing")
            return platform::IniFile::Write(path, "settings", "Other", "1");
        if (state == "hash cut short") {
            if (!users::SetAdminPassword(m_program->folder.runDirectory(), QStringLiteral("新口令")))
                return false;
            const QString hash = platform::IniFile::Read(path, "settings", "AdminPasswordHash");
            return platform::IniFile::Write(path, "settings", "AdminPasswordHash", hash.left(hash.size() / 2));
        }
        if (state == "directory")
            return QDir().mkpath(path);
        if (state == "link to nowhere")
            return QFile::link(m_program->folder.runDirectory() + "gone.ini", path);
        return false;
    }

    // Drives the login window as the operator would: the administrator's name, the password, the OK button.
    static void logInAsAdministrator(LoginWindow &window, const QString &password)
    {
        auto *name = window.findChild<QComboBox *>(QStringLiteral("组合框1"));
        name->clearEditText();
        TypeText(name, users::kAdminName);
        TypeText(window.findChild<QLineEdit *>(QStringLiteral("密码框")), password);
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("登录按钮")), Qt::LeftButton);
    }

private slots:
    void init()
    {
        m_program = std::make_unique<ProgramTestFixture>();
        platform::OperatorName.clear();
    }

    void cleanup()
    {
        CloseAllWindows();
        const bool answersUsed = m_program->allScriptedAnswersUsed();
        m_program.reset();
        QVERIFY2(answersUsed, "an answer was queued for a box or file dialog that never came");
    }

    // The answer to the default and to the changed password for each state of the settings file, which the
    // check never rewrites once it exists.
    void settingsFileStates_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<AdminCheck>("defaultPassword");
        QTest::addColumn<AdminCheck>("changedPassword");
        QTest::newRow("missing: the default") << "missing" << AdminCheck::Matches << AdminCheck::Wrong;
        QTest::newRow("changed") << "changed" << AdminCheck::Wrong << AdminCheck::Matches;
        for (const char *state : {"empty", "garbage", "key missing", "hash cut short", "directory", "link to nowhere"})
            QTest::newRow(state) << state << AdminCheck::SettingUnreadable << AdminCheck::SettingUnreadable;
    }
    void settingsFileStates()
    {
        QFETCH(QString, state);
        QFETCH(AdminCheck, defaultPassword);
        QFETCH(AdminCheck, changedPassword);
        QVERIFY(prepare(state));
        const QByteArray before = FileContent(settings());
        QCOMPARE(users::CheckAdminPassword(m_program->folder.runDirectory(), QStringLiteral("40517")), defaultPassword);
        if (state != "missing")
            QCOMPARE(FileContent(settings()), before);
        QCOMPARE(users::CheckAdminPassword(m_program->folder.runDirectory(), QStringLiteral("新口令")),
                 changedPassword);
    }

    void loginSaysWhyTheAdministratorIsLockedOut()
    {
        QVERIFY(prepare("empty"));
        LoginWindow window;
        window.show();
        m_program->messages.answer(platform::AnswerOk);
        logInAsAdministrator(window, QStringLiteral("40517"));
        QCOMPARE(m_program->messages.shown.size(), 1);
        QCOMPARE(m_program->messages.shown[0].text, users::UnreadableSettingMessage(m_program->folder.runDirectory()));
        QVERIFY(m_program->messages.shown[0].text.contains(QDir::toNativeSeparators(settings())));
        QCOMPARE(m_program->messages.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(m_program->messages.shown[0].flags, platform::MbOk | platform::MbError);
        QVERIFY(platform::OperatorName.isEmpty());
        QVERIFY(window.isVisible());
    }

    // The tool run as the operator runs it; on a full disk it says so and the old password stays in force.
    void toolSetsThePasswordOrSaysItCouldNot_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("disk with room") << false;
        QTest::newRow("full disk") << true;
    }
    void toolSetsThePasswordOrSaysItCouldNot()
    {
        QFETCH(bool, diskFull);
        QVERIFY(prepare("changed"));
        const QByteArray before = FileContent(settings());
        QProcess tool;
        if (diskFull)
            FullDisk::limitChild(tool);
        tool.start(ADMIN_PASSWORD_TOOL, {m_program->folder.runDirectory()});
        QVERIFY(tool.waitForStarted());
        tool.write("换了 1\n换了 1\n");
        tool.closeWriteChannel();
        QVERIFY(tool.waitForFinished(30000));
        const QString said = QString::fromUtf8(tool.readAllStandardError());
        QCOMPARE(tool.exitCode(), diskFull ? 1 : 0);
        QVERIFY2(said.contains(diskFull ? "could not be written; nothing was changed" : "password was changed"),
                 qPrintable(said));
        if (diskFull)
            QCOMPARE(FileContent(settings()), before);
        QCOMPARE(users::CheckAdminPassword(m_program->folder.runDirectory(), QStringLiteral("新口令")),
                 diskFull ? AdminCheck::Matches : AdminCheck::Wrong);
        QCOMPARE(users::CheckAdminPassword(m_program->folder.runDirectory(), QStringLiteral("换了 1")),
                 diskFull ? AdminCheck::Wrong : AdminCheck::Matches);
    }
};

QTEST_MAIN(AdminPasswordTest)
#include "AdminPasswordTest.moc"
