/*
 * Checks the single-instance marker across processes. A helper that holds the marker makes a
 * second helper and this process get refused. After the holder is killed with SIGKILL, this
 * process takes the marker and then refuses a third helper.
 */
#include "platform/SingleInstance.h"

#include <QProcess>
#include <QTest>
#include <QUuid>

#include <csignal>

using platform::SingleInstance;

class SingleInstanceTest : public QObject {
    Q_OBJECT
    QString m_name = "TallyfernTest-" + QUuid::createUuid().toString(QUuid::Id128);

    static QByteArray firstLine(QProcess &p)
    {
        // Waits up to 10 s for each read and returns empty on a timeout, so the comparison fails
        // instead of the test hanging.
        while (!p.canReadLine())
            if (!p.waitForReadyRead(10000))
                return {};
        return p.readLine().trimmed();
    }

private slots:
    void secondProcessIsRefusedUntilTheFirstIsKilled()
    {
        QProcess first;
        first.start(PLATFORM_HELPER, {"hold", m_name});
        QCOMPARE(firstLine(first), QByteArray("held"));

        QProcess second;
        second.start(PLATFORM_HELPER, {"hold", m_name});
        QCOMPARE(firstLine(second), QByteArray("refused"));
        second.kill();
        second.waitForFinished();

        SingleInstance here(m_name);
        QVERIFY(!here.acquire());

        ::kill(pid_t(first.processId()), SIGKILL); // released however the holder ends
        QVERIFY(first.waitForFinished());
        QVERIFY(here.acquire());

        QProcess third;
        third.start(PLATFORM_HELPER, {"hold", m_name});
        QCOMPARE(firstLine(third), QByteArray("refused"));
        third.kill();
        third.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
