// An import killed at any moment, and the start after it: the customers of the file are all in with their
// regions, or none is and no region the import made is left. The import runs in a process of its own, killed
// once in the middle of adding the customers (after its regions were made) and then at random moments.
#include "dataset/DataFolderSetup.h"
#include "records/CustomerFixture.h"
#include "records/exchange/ImportJournal.h"
#include "records/exchange/ImportTestSupport.h"
#include "records/model/CustomerTable.h"
#include "regions/RegionEditing.h"
#include "regions/RegionTable.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

constexpr int kRows = 3000;
constexpr int kNewRegions = 40;

QStringList NewRegions()
{
    QStringList names;
    for (int i = 0; i < kNewRegions; ++i)
        names << QStringLiteral("新地区%1").arg(i);
    return names;
}

QByteArray ImportFile()
{
    QByteArray csv = "名称,地区,手机\n";
    for (int i = 0; i < kRows; ++i)
        csv += QStringLiteral("导入客户%1,%2,139%3\n")
                   .arg(i)
                   .arg(NewRegions()[i % kNewRegions])
                   .arg(i, 8, 10, QChar('0'))
                   .toUtf8();
    return csv;
}

} // namespace

class ImportRecoveryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> m_folder;
    QTemporaryDir m_files;
    QString csvPath() const { return m_files.filePath("customers.csv"); }

    // A data folder with one customer in one region, as before every import here.
    void freshFolder()
    {
        m_folder.reset(); // its end leaves no run directory
        m_folder = std::make_unique<ProgramFolderFixture>();
        AddRecords(records::TablePath(), {CustomerRecord({"老客户", "", "", "", "", "", "", "", "", "", "北京"})});
        AddRecords(regions::TablePath(), {{"北京", "bj", "一级子项", ""}});
        platform::RecordStore::instance().CloseAllTables();
    }

    // The start after the kill, as a new process would make it; then whether the folder holds the whole import or
    // nothing of it. Empty text when it does, else what it holds.
    QString startAndCompare()
    {
        platform::RecordStore::instance().CloseAllTables();
        const QString problems = dataset::EnsureDataFolder(m_folder->dataFolder());
        if (!problems.isEmpty())
            return problems;
        if (QFileInfo::exists(m_folder->dataFile(".import-journal")))
            return "journal left";
        const QStringList names = StoredCustomerNames();
        const QStringList regionNames = regions::RegionNames();
        if (names == QStringList{"老客户"} && regionNames == QStringList{"北京"})
            return {};
        if (names.size() == kRows + 1 && regionNames == QStringList{"北京"} + NewRegions())
            return {};
        return QStringLiteral("%1 customers, regions %2").arg(names.size()).arg(regionNames.join(' '));
    }

    void runHelper(QProcess &helper, const QStringList &extra = {})
    {
        helper.start(IMPORT_HELPER, QStringList{m_folder->runDirectory(), csvPath()} + extra);
    }

private slots:
    void initTestCase()
    {
        // Every region the import makes is a commit of its own; in memory a sync costs nothing, and a kill cuts
        // the import short there just as on a disk.
        if (QFileInfo("/dev/shm").isDir())
            qputenv("TMPDIR", "/dev/shm");
        QVERIFY(WriteFileBytes(csvPath(), ImportFile()));
    }
    void cleanup() { m_folder.reset(); }

    void killedWhileAddingCustomersLeavesNoRegion()
    {
        freshFolder();
        QProcess helper;
        runHelper(helper, {QString::number(kRows / 2)});
        QVERIFY(helper.waitForFinished(60000));
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
        QVERIFY(QFileInfo::exists(m_folder->dataFile(".import-journal")));
        QCOMPARE(startAndCompare(), QString());
        QCOMPARE(StoredCustomerNames(), QStringList{"老客户"});
    }

    void killedAtAnyMomentLeavesAllOrNothing()
    {
        freshFolder();
        QElapsedTimer clock;
        clock.start();
        QProcess whole;
        runHelper(whole);
        QVERIFY(whole.waitForFinished(60000));
        QCOMPARE(whole.exitCode(), 0);
        const int importMs = int(clock.elapsed());
        QCOMPARE(startAndCompare(), QString());
        QCOMPARE(StoredCustomerNames().size(), kRows + 1);

        int inTheMiddle = 0;
        for (int kill = 0; kill < 20; ++kill) {
            freshFolder();
            QProcess helper;
            runHelper(helper);
            QVERIFY(helper.waitForReadyRead(10000));
            QThread::usleep(QRandomGenerator::global()->bounded(0, importMs * 1000));
            helper.kill(); // SIGKILL
            QVERIFY(helper.waitForFinished());
            inTheMiddle += int(QFileInfo::exists(m_folder->dataFile(".import-journal")));
            const QString holds = startAndCompare();
            QVERIFY2(holds.isEmpty(), qPrintable(QString("kill %1: %2").arg(kill).arg(holds)));
        }
        qInfo("%d of 20 kills inside the import, which took %d ms", inTheMiddle, importMs);
        QVERIFY(inTheMiddle > 0);
    }

    // A journal cut short is no journal of an import: nothing is removed.
    void unreadableJournalTouchesNothing()
    {
        freshFolder();
        AddRecords(regions::TablePath(), {{"空地区", "kdq", "一级子项", ""}});
        QVERIFY(WriteFileBytes(m_folder->dataFile(".import-journal"), "[\"空地区\""));
        records::ImportJournal::SettleAtStart(m_folder->dataFolder());
        QCOMPARE(regions::RegionNames(), (QStringList{"北京", "空地区"}));
        QVERIFY(QFileInfo::exists(m_folder->dataFile(".import-journal")));
    }
};

QTEST_MAIN(ImportRecoveryTest)
#include "ImportRecoveryTest.moc"
