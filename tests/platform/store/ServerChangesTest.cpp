// The notifications of the office database reach the program as they happen, also after the server was away: the
// listener makes its connection anew and says that changes were missed in between.
#include "platform/store/office/ServerChanges.h"
#include "support/PostgresCluster.h"

#include <QSignalSpy>
#include <QTest>

class ServerChangesTest : public QObject {
    Q_OBJECT

    PostgresCluster m_cluster;

    void notify(const QString &payload) { m_cluster.query(QStringLiteral("NOTIFY tallyfern, '%1'").arg(payload)); }

private slots:
    void initTestCase() { QVERIFY2(m_cluster.error().isEmpty(), qPrintable(m_cluster.error())); }

    void tellsChangesAsTheyHappen()
    {
        platform::ServerChanges changes(m_cluster.conninfo());
        QSignalSpy changed(&changes, &platform::ServerChanges::changed);
        notify("khb update 7");
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 2000);
        QCOMPARE(changed[0], (QVariantList{"khb", "update", qint64(7)}));
    }

    // Once the server is back after being away, the missed changes are told as such and new ones arrive again.
    void comesBackWithTheServer()
    {
        platform::ServerChanges changes(m_cluster.conninfo());
        QSignalSpy changed(&changes, &platform::ServerChanges::changed);
        QSignalSpy missed(&changes, &platform::ServerChanges::changesMissed);
        QVERIFY2(m_cluster.stop(), qPrintable(m_cluster.error()));
        QTRY_VERIFY_WITH_TIMEOUT(!changes.listening(), 2000);
        QTRY_VERIFY_WITH_TIMEOUT(changes.failedAttempts() >= 1, 15000); // an attempt to connect anew fails
        QVERIFY(!changes.listening());

        QVERIFY2(m_cluster.start(), qPrintable(m_cluster.error()));
        QTRY_COMPARE_WITH_TIMEOUT(missed.size(), 1, 15000);
        QVERIFY(changes.listening());
        notify("qyb insert 3");
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 2000);
        QCOMPARE(changed[0], (QVariantList{"qyb", "insert", qint64(3)}));
    }
};

QTEST_MAIN(ServerChangesTest)
#include "ServerChangesTest.moc"
