/*
 * Tests the program's start. The splash window stays for its set time and then opens one
 * free-standing login window, or opens it at once when closed early. The single-instance check
 * refuses a second copy with a warning and lets a later copy run once the first has ended. A
 * marker that cannot be made stops the start with an error, and a read-only program folder falls
 * back to the per-user marker. Each test queues the message-box answers it expects, and cleanup
 * checks that every one was asked for.
 */
#include "app/StartUp.h"
#include "app/SplashWindow.h"
#include "platform/system/SingleInstance.h"
#include "platform/widgets/MessageBoxes.h"
#include "support/TestSupport.h"
#include "users/LoginWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

// Only visible login windows count, so one that was closed but not yet deleted is not taken for a
// second window.
QList<LoginWindow *> loginWindows()
{
    QList<LoginWindow *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *login = qobject_cast<LoginWindow *>(w); login && login->isVisible())
            found << login;
    return found;
}

// Waits up to ten seconds for each piece of output until a whole line is there; without one it
// returns an empty array, so the comparison fails instead of hanging.
QByteArray firstLine(QProcess &p)
{
    while (!p.canReadLine())
        if (!p.waitForReadyRead(10000))
            return {};
    return p.readLine().trimmed();
}

} // namespace

class StartUpTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramTestFixture> m_program;

private slots:
    void init() { m_program = std::make_unique<ProgramTestFixture>(); }

    void cleanup()
    {
        CloseAllWindows();
        // The answers are read before the fixture goes and checked after reset, because a failing
        // QVERIFY returns at once and would otherwise skip releasing the fixture.
        const bool answersUsed = m_program->allScriptedAnswersUsed();
        m_program.reset();
        QVERIFY2(answersUsed, "a scripted answer was never asked for");
    }

    void splashStaysThenOpensTheLogin()
    {
        QElapsedTimer clock;
        clock.start();
        QPointer<SplashWindow> splash = OpenSplashWindow();
        QVERIFY(splash->isVisible());
        QCOMPARE(splash->findChild<QLabel *>("透明标签1")->text(), QStringLiteral("欢迎您使用档案管理软件"));
        QVERIFY(loginWindows().isEmpty());

        // The five-second limit leaves room above the 1500 ms stay; the elapsed time is checked
        // next so an early login fails.
        QTRY_VERIFY_WITH_TIMEOUT(!loginWindows().isEmpty(), 5000);
        QVERIFY2(clock.elapsed() >= SplashWindow::kStayMilliseconds, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(SplashWindow::kStayMilliseconds, 1500);
        QTRY_VERIFY(!splash);
        QCOMPARE(loginWindows().size(), 1);
        QVERIFY(!loginWindows().first()->parentWidget());
        QVERIFY(!loginWindows().first()->isModal());
        // No end code was recorded, so the splash led on to the login without ending the program.
        QVERIFY(m_program->end.codes.isEmpty());
    }

    void earlyCloseOpensTheLoginAtOnce()
    {
        QPointer<SplashWindow> splash = OpenSplashWindow();
        QVERIFY(loginWindows().isEmpty());
        splash->close();
        // Checked without waiting: closing the splash opens the login at once.
        QCOMPARE(loginWindows().size(), 1);
        QTRY_VERIFY(!splash); // gone, so its timer can open no second login window
        QCOMPARE(loginWindows().size(), 1);
    }

    void secondCopyIsRefused()
    {
        // A fresh name per run keeps this test apart from other runs and from a real copy of the
        // program.
        const QString name = "TallyfernStartUpTest-" + QUuid::createUuid().toString(QUuid::Id128);
        QProcess first;
        // The helper takes the instance under this name in the run directory and writes "held"
        // once it holds it.
        first.start(PLATFORM_HELPER, {"hold", name, m_program->folder.runDirectory()});
        QCOMPARE(firstLine(first), QByteArray("held"));

        // The answer is queued before the check, because the check shows the box and waits for it.
        m_program->messages.answer(platform::AnswerOk);
        platform::SingleInstance refused(name);
        QVERIFY(!PassSingleInstanceCheck(refused));
        QCOMPARE(m_program->messages.shown.size(), 1);
        QCOMPARE(m_program->messages.shown[0].text, QStringLiteral("此程序正在运行。"));
        QCOMPARE(m_program->messages.shown[0].title, QString());
        QCOMPARE(m_program->messages.shown[0].flags, platform::MbOk | platform::MbWarning);
        QCOMPARE(first.state(), QProcess::Running); // the running copy is not disturbed

        first.kill();
        QVERIFY(first.waitForFinished());
        platform::SingleInstance later(name);
        QVERIFY(PassSingleInstanceCheck(later)); // a copy started after the first has ended runs
        QCOMPARE(m_program->messages.shown.size(), 1);

        // Started while `later` still holds the name, the helper is refused, which shows `later`
        // really took it over.
        QProcess third;
        third.start(PLATFORM_HELPER, {"hold", name, m_program->folder.runDirectory()});
        QCOMPARE(firstLine(third), QByteArray("refused")); // and is itself the running copy now
        third.kill();
        third.waitForFinished();
    }

    void aMarkerThatCannotBeMadeIsSaidSo()
    {
        const QString name = "TallyfernStartUpTest-" + QUuid::createUuid().toString(QUuid::Id128);
        // A directory in the marker file's place makes creating that file fail.
        QVERIFY(QDir().mkpath(m_program->folder.runDirectory() + name + ".lock"));
        m_program->messages.answer(platform::AnswerOk);
        platform::SingleInstance guard(name);
        QVERIFY(!PassSingleInstanceCheck(guard));
        QCOMPARE(m_program->messages.shown.size(), 1);
        QVERIFY(m_program->messages.shown[0].text.startsWith(QStringLiteral("无法建立运行标记文件，程序不能启动：\n")));
        QCOMPARE(m_program->messages.shown[0].flags, platform::MbOk | platform::MbError);
    }

    // A program folder that refuses writes, with no marker file in it: the copy runs on the per-user marker
    // alone, which still keeps a second copy of the same user away.
    void aReadOnlyProgramFolderRunsOnTheUserMarker()
    {
        const QString name = "TallyfernStartUpTest-" + QUuid::createUuid().toString(QUuid::Id128);
        const QString folderMarker = m_program->folder.runDirectory() + name + ".lock";
        // While readOnly lives, writes to the folder marker fail, as in a program folder that
        // refuses writes.
        const FailedWrites readOnly({folderMarker});
        platform::SingleInstance guard(name);
        QVERIFY(PassSingleInstanceCheck(guard));
        QVERIFY(m_program->messages.shown.isEmpty());
        QVERIFY(!QFile::exists(folderMarker));

        m_program->messages.answer(platform::AnswerOk);
        // The first guard is still alive here, so this copy of the same user is refused through
        // the per-user marker.
        platform::SingleInstance second(name);
        QVERIFY(!PassSingleInstanceCheck(second));
        QCOMPARE(m_program->messages.shown.size(), 1);
        QCOMPARE(m_program->messages.shown[0].text, QStringLiteral("此程序正在运行。"));
    }
};

QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
