/*
 * Starts a helper program in separate processes, each trying to take a named marker for a program
 * folder and printing "held" or "refused", and compares their answers with guards made in this
 * process. Each test uses a fresh UUID-based name, so concurrent runs and earlier leftovers cannot
 * collide. A second copy is expected to be refused when it shares either the program folder or the
 * runtime folder with the holder. A holder killed outright must still give its marker up, and a
 * marker path taken by a folder must give Unavailable rather than a refusal.
 */
#include "platform/system/SingleInstance.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <csignal>

using platform::SingleInstance;

class SingleInstanceTest : public QObject {
    Q_OBJECT
    QString m_name = "TallyfernTest-" + QUuid::createUuid().toString(QUuid::Id128);
    QTemporaryDir m_programFolder;

    // Waits in steps of at most ten seconds until a whole line is readable. It returns an empty
    // array when a wait runs out, so a stuck helper fails the QCOMPARE instead of hanging the
    // test.
    static QByteArray firstLine(QProcess &p)
    {
        while (!p.canReadLine())
            if (!p.waitForReadyRead(10000))
                return {};
        return p.readLine().trimmed();
    }

    // Starts a copy that takes the marker for the program folder, with its own runtime folder when one is given.
    static void startCopy(QProcess &copy, const QString &name, const QString &programFolder,
                          const QString &runtimeFolder = {})
    {
        // Without a runtime folder the copy inherits this process's environment unchanged. With
        // one, only XDG_RUNTIME_DIR is replaced, so the copy's per-user marker lands in that
        // folder.
        if (!runtimeFolder.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("XDG_RUNTIME_DIR", runtimeFolder);
            copy.setProcessEnvironment(environment);
        }
        copy.start(PLATFORM_HELPER, {"hold", name, programFolder});
    }

private slots:
    // Checks one order end to end: the first copy holds, the second is refused, this process is
    // refused, the first is killed, this process then acquires, and a third copy is refused by
    // this process's guard.
    void secondProcessIsRefusedUntilTheFirstIsKilled()
    {
        const QString folder = m_programFolder.path();
        QProcess first;
        startCopy(first, m_name, folder);
        QCOMPARE(firstLine(first), QByteArray("held"));

        QProcess second;
        startCopy(second, m_name, folder);
        QCOMPARE(firstLine(second), QByteArray("refused"));
        second.kill();
        second.waitForFinished();

        SingleInstance here(m_name, folder);
        // Shows that an in-process guard and the helper processes compete for the same marker.
        QVERIFY(!here.acquire());

        ::kill(pid_t(first.processId()), SIGKILL); // released however the holder ends
        QVERIFY(first.waitForFinished());
        // The kill sends SIGKILL, so the holder runs no cleanup. This acquire succeeds only if the
        // marker is freed by the process ending.
        QVERIFY(here.acquire());

        // The guard stays alive until the end of the function, so this copy is refused by a marker
        // held in this process, not by another helper.
        QProcess third;
        startCopy(third, m_name, folder);
        QCOMPARE(firstLine(third), QByteArray("refused"));
        third.kill();
        third.waitForFinished();
    }

    // One copy per program folder whatever the environment says, and one per user whatever the folder.
    void aSecondCopyIsRefusedByEitherMarker_data()
    {
        QTest::addColumn<bool>("sameProgramFolder");
        QTest::addColumn<bool>("sameRuntimeFolder");
        QTest::addColumn<QByteArray>("second");
        // Each row sets up two markers, one in the program folder and one in the runtime folder.
        // Only when both differ does the second copy get "held".
        QTest::newRow("same folder, other runtime folder") << true << false << QByteArray("refused");
        QTest::newRow("other folder, same runtime folder") << false << true << QByteArray("refused");
        QTest::newRow("other folder, other runtime folder") << false << false << QByteArray("held");
    }
    void aSecondCopyIsRefusedByEitherMarker()
    {
        QFETCH(bool, sameProgramFolder);
        QFETCH(bool, sameRuntimeFolder);
        QFETCH(QByteArray, second);
        const QTemporaryDir folderA, folderB, runtimeA, runtimeB;
        const QString name = "TallyfernTest-" + QUuid::createUuid().toString(QUuid::Id128);
        QProcess first;
        startCopy(first, name, folderA.path(), runtimeA.path());
        QCOMPARE(firstLine(first), QByteArray("held"));
        QProcess other;
        startCopy(other, name, sameProgramFolder ? folderA.path() : folderB.path(),
                  sameRuntimeFolder ? runtimeA.path() : runtimeB.path());
        QCOMPARE(firstLine(other), second);
        // Both copies are killed and waited for before the temporary folders go out of scope, so
        // no helper still holds a marker in a folder being removed.
        for (QProcess *copy : {&first, &other}) {
            copy->kill();
            copy->waitForFinished();
        }
    }

    void aMarkerThatCannotBeMadeRefusesTheStart()
    {
        const QTemporaryDir folder;
        const QString name = "TallyfernTest-" + QUuid::createUuid().toString(QUuid::Id128);
        // With a folder at the path where the marker file belongs, the marker cannot be created.
        // This is reported as Unavailable, distinct from being refused by another holder.
        QVERIFY(QDir(folder.path()).mkdir(name + ".lock")); // a folder where the marker file belongs
        SingleInstance guard(name, folder.path());
        QCOMPARE(guard.take(), SingleInstance::Outcome::Unavailable);
        QVERIFY(guard.errorText().contains(name + ".lock"));
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
