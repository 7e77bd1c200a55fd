// Several workstation processes (WorkstationHelper) change the same customers on one throwaway server at once.
// No update is lost: the writes told as written for a customer are one each of its versions 2, 3, ... in turn,
// none claimed twice, and what is stored is the write of the last version; every refused write is told.
#include "records/model/CustomerTable.h"
#include "support/PostgresCluster.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <map>
#include <memory>
#include <set>

using platform::RecordStore;
using platform::RecordValues;

// All data rows share one throwaway cluster. Each row gets its own server table, so the rows
// cannot see each other's customers.
class ManyWorkstationsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PostgresCluster> m_cluster;
    // Counts the tables made so far, so each row maps the customer table to a new name: khb1, then
    // khb2.
    int m_tables = 0;

private slots:
    void initTestCase()
    {
        m_cluster = std::make_unique<PostgresCluster>();
        QVERIFY2(m_cluster->error().isEmpty(), qPrintable(m_cluster->error()));
    }
    void cleanupTestCase()
    {
        // Clears the server table mapping before the cluster is torn down.
        RecordStore::instance().UseServerTables({}, {});
        m_cluster.reset();
    }

    void interleavedChanges_data()
    {
        QTest::addColumn<int>("workstations");
        QTest::addColumn<int>("customers");
        QTest::newRow("two workstations") << 2 << 2;
        // Eight processes on three customers force many writes to the same record, so refused
        // writes are expected.
        QTest::newRow("eight workstations") << 8 << 3;
    }
    void interleavedChanges()
    {
        QFETCH(int, workstations);
        QFETCH(int, customers);
        // Each helper makes this many attempts and prints one line for each.
        const int rounds = 40;
        ProgramFolderFixture folder;
        const QString name = QStringLiteral("khb%1").arg(++m_tables);
        RecordStore &store = RecordStore::instance();
        // Maps the cleaned customer table path to the server table, so the CreateTable and
        // AddRecords calls below go to the server.
        store.UseServerTables(m_cluster->conninfo(), {{QDir::cleanPath(records::TablePath()), name}});
        RecordStore::CreateTable(records::TablePath(), records::TableFields());
        // Every text field of customer k holds 客户k and the photo is empty, so each record starts
        // in a known state.
        for (int k = 0; k < customers; ++k) {
            RecordValues values;
            for (int field = 1; field <= 14; ++field)
                values << QStringLiteral("客户%1").arg(k);
            AddRecords(records::TablePath(), {values << QByteArray()});
        }

        std::vector<std::unique_ptr<QProcess>> processes;
        for (int w = 0; w < workstations; ++w) {
            processes.push_back(std::make_unique<QProcess>());
            processes.back()->start(WORKSTATION_HELPER,
                                    {m_cluster->conninfo(), name, QString::number(w), QString::number(rounds)});
        }
        // Keyed by id and then by version. The map of versions is ordered, which the check of
        // consecutive versions below relies on.
        std::map<qint64, std::map<qint64, QString>> writtenByVersion; // id -> version -> address
        int refused = 0;
        for (auto &process : processes) {
            // Each process is waited for in turn, up to 120 seconds each.
            QVERIFY(process->waitForFinished(120000));
            QCOMPARE(process->exitCode(), 0);
            const QStringList lines =
                QString::fromUtf8(process->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), rounds); // every attempt is told
            for (const QString &line : lines) {
                // A line is id, outcome, address and version. A "changed" line is a refused write
                // and claims no version.
                const QStringList words = line.split(' ');
                QCOMPARE(words.size(), 4);
                if (words[1] == "changed") {
                    ++refused;
                    continue;
                }
                QCOMPARE(words[1], QStringLiteral("written"));
                // emplace fails when this customer's version already holds a write. Two
                // workstations claiming one version means one of their updates was lost.
                const bool firstClaim =
                    writtenByVersion[words[0].toLongLong()].emplace(words[3].toLongLong(), words[2]).second;
                QVERIFY2(firstClaim, qPrintable("two writes claim one version: " + line));
            }
        }
        qInfo() << workstations << "workstations:" << refused << "writes refused";

        store.OpenTable(records::TablePath());
        store.SelectTable(records::TablePath());
        // The table and each record are refreshed so that reads see the helpers' writes rather
        // than state cached by this process.
        store.RefreshTable();
        QCOMPARE(store.RecordCount(), customers);
        for (int n = 1; n <= customers; ++n) {
            store.GoTo(n);
            store.RefreshRecord();
            const auto &written = writtenByVersion[store.RecordId()];
            QVERIFY(!written.empty());
            qint64 expected = 2; // the version after the first update
            // The claimed versions must run 2, 3, 4, … without a gap. For example, writes told at
            // versions 2, 3 and 5 fail at 5.
            for (const auto &[version, address] : written)
                QCOMPARE(version, expected++);
            // The stored record must carry the highest claimed version, and its second field must
            // be the address that write reported.
            QCOMPARE(store.RecordVersion(), written.rbegin()->first);
            QCOMPARE(store.ReadText(2), written.rbegin()->second);
        }
        store.CloseAllTables();
    }
};

QTEST_MAIN(ManyWorkstationsTest)
#include "ManyWorkstationsTest.moc"
