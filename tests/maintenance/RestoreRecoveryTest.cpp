// A restore cut short while it swaps the data files, and the start after it: whatever moment the restore
// stopped at, the start leaves the data folder wholly the old data or wholly the restored data, with no work
// folder of the restore left, and tells the operator which of the two it is. The restore is stopped at every
// file step through the failing-step seam (nothing more reaches the disk after the step, as after a kill), and
// a process swapping data sets in a loop is killed at random moments.
#include "ArchiveTestSupport.h"
#include "dataset/DataSet.h"
#include "maintenance/BackupSet.h"
#include "maintenance/DataRestore.h"
#include "maintenance/FileSteps.h"
#include "maintenance/RestoreSwap.h"
#include "platform/widgets/MessageBoxes.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

using namespace maintenance;

namespace {

const QString kInterrupted = QStringLiteral("上次的数据恢复没有做完就中断了。");
const QString kFinished = kInterrupted + QStringLiteral("程序已把它做完：数据文件夹中全部是从备份文件恢复的数据。");
const QString kUndone = kInterrupted + QStringLiteral("程序已把它退回：数据文件夹中全部是恢复之前的数据。");
const QString kLeftovers = kInterrupted + QStringLiteral("数据文件没有被替换：数据文件夹中全部是恢复之前的数据。"
                                                         "它留下的临时文件夹已删除。");

bool leftByARestore(const QString &dataFolder)
{
    return !QDir(dataFolder).entryList({".restore*"}, QDir::AllEntries | QDir::Hidden).isEmpty();
}

} // namespace

class RestoreRecoveryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void restoreStoppedAtEveryFileStep();
    void swapKilledAtRandomMoments();
    void failedUndoIsFinishedByTheStart();
    void unreadableJournalTouchesNothing();

private:
    QString program() const { return m_program->folder.runDirectory(); }
    QString data() const { return m_program->folder.dataFolder(); }
    QString archive() const { return program() + "saved/备份.wbak"; }
    // "old", "new" or "mixed": what the data folder holds, every file and folder of it counted.
    QString dataHolds() const;
    // Runs the start's check, answering its box if the restore left anything; returns the box's text.
    QString start();

    std::unique_ptr<ProgramTestFixture> m_program;
    QMap<QString, QByteArray> m_new, m_old;
    QStringList m_newList, m_oldList;
};

void RestoreRecoveryTest::initTestCase()
{
    // Each restore here syncs its files and folders many times over; in memory that costs nothing, and a kill
    // cuts the swap short there just as on a disk.
    if (QFileInfo("/dev/shm").isDir())
        qputenv("TMPDIR", "/dev/shm");
}

void RestoreRecoveryTest::init()
{
    m_program = std::make_unique<ProgramTestFixture>();
    FillDataFolder(data());
    QCOMPARE(RunBackup(program(), data(), archive(), [](int) {}), QString());
    m_new = ReadTree(data());
    m_newList = ListTree(data());
    ChangeDataFolder(data());
    m_old = ReadTree(data());
    m_oldList = ListTree(data());
    QVERIFY(m_old != m_new);
}

void RestoreRecoveryTest::cleanup()
{
    SetFileStepFailure({});
    const bool answersUsed = m_program->allScriptedAnswersUsed();
    m_program.reset();
    QVERIFY2(answersUsed, "a scripted answer was never asked for");
}

QString RestoreRecoveryTest::dataHolds() const
{
    const QStringList list = ListTree(data());
    if (list == m_oldList && ReadTree(data()) == m_old)
        return "old";
    if (list == m_newList && ReadTree(data()) == m_new)
        return "new";
    return "mixed: " + list.join(' ');
}

QString RestoreRecoveryTest::start()
{
    const qsizetype shown = m_program->messages.shown.size();
    if (leftByARestore(data()))
        m_program->messages.answer(platform::AnswerOk);
    if (!SettleInterruptedRestoreAtStart(data()))
        return "refused";
    if (m_program->messages.shown.size() == shown)
        return {};
    const auto &box = m_program->messages.shown.last();
    return box.flags == (platform::MbOk | platform::MbInformation) && box.title == "提示" ? box.text : "wrong box";
}

void RestoreRecoveryTest::restoreStoppedAtEveryFileStep()
{
    int steps = 0;
    SetFileStepFailure([&](FileStep, const QString &) { return ++steps < 0; });
    QCOMPARE(DataRestore(program(), data()).run(archive(), [](int) {}), QString());
    QCOMPARE(dataHolds(), QString("new"));
    QVERIFY(steps > 40);

    QMap<QString, int> outcomes;
    for (int stop = 1; stop <= steps; ++stop) {
        QVERIFY(QDir(data()).removeRecursively() && WriteTree(data(), m_old));
        int step = 0;
        SetFileStepFailure([&](FileStep, const QString &) { return ++step >= stop; }); // from here on, nothing
        DataRestore(program(), data()).run(archive(), [](int) {}); // succeeds when stopped only in the clean-up
        SetFileStepFailure({});
        const QString told = start();
        const QString holds = dataHolds();
        const QString where = QStringLiteral("stopped at step %1 of %2: ").arg(stop).arg(steps);
        QVERIFY2(holds == "old" || holds == "new", qPrintable(where + holds));
        QVERIFY2(holds == "new" ? told == kFinished : told.isEmpty() || told == kUndone || told == kLeftovers,
                 qPrintable(where + holds + ", told: " + told));
        ++outcomes[told.isEmpty() ? "nothing left" : told];
    }
    // The stops fell before the swap, inside it and after it.
    QVERIFY(outcomes.value(kFinished) > 10);
    QVERIFY(outcomes.value(kLeftovers) > 0);
    QVERIFY(outcomes.value("nothing left") > 0);
}

void RestoreRecoveryTest::swapKilledAtRandomMoments()
{
    // Two sets of the files a restore replaces; the data folder starts as the first.
    const QString setA = program() + "setA", setB = program() + "setB";
    QMap<QString, QByteArray> a, b;
    for (const QString &name : dataset::RestoreCopyOrder()) {
        a.insert(name, m_old.value(name));
        b.insert(name, m_new.value(name));
    }
    QVERIFY(WriteTree(setA, a) && WriteTree(setB, b));
    QVERIFY(QDir(data()).removeRecursively() && WriteTree(data(), a));

    QElapsedTimer clock;
    clock.start();
    int kills = 0, inTheSwap = 0, swapsSeen = 0;
    bool holdsA = true;
    while (kills < 20 || (clock.elapsed() < 6000 && inTheSwap < 3)) {
        QProcess swapper; // swaps towards the other set first
        swapper.start(MAINTENANCE_HELPER, {"swap", data(), holdsA ? setB : setA, holdsA ? setA : setB});
        QVERIFY(swapper.waitForReadyRead(10000) && swapper.readLine() == "ready\n");
        QThread::usleep(QRandomGenerator::global()->bounded(0, 3000));
        swapper.kill(); // SIGKILL
        QVERIFY(swapper.waitForFinished());
        QCOMPARE(swapper.exitStatus(), QProcess::CrashExit);
        swapsSeen += int(swapper.readAllStandardOutput().count("swapped"));
        ++kills;
        inTheSwap += int(RestoreSwap::journalStands(data()));
        const QString told = start();
        const QMap<QString, QByteArray> holds = ReadTree(data());
        const QStringList listed = ListTree(data());
        QVERIFY2((holds == a || holds == b) && listed == QStringList(a.keys()),
                 qPrintable(QString("kill %1: %2; told: %3").arg(kills).arg(listed.join(' '), told)));
        QVERIFY(told != "refused" && told != "wrong box");
        // A swap the journal records is finished; before it, the folder keeps what it held.
        QVERIFY2(told.isEmpty() || told == kFinished || told == kUndone || told == kLeftovers, qPrintable(told));
        holdsA = holds == a;
    }
    qInfo("%d kills, %d inside a journalled swap, %d swaps completed", kills, inTheSwap, swapsSeen);
    QVERIFY(inTheSwap > 0);
}

void RestoreRecoveryTest::failedUndoIsFinishedByTheStart()
{
    // The swap fails at "yhb.edb", and putting the old "khb.edb" back fails too: the journal stays, and the next
    // start completes the undoing.
    SetFileStepFailure([](FileStep s, const QString &path) {
        return s == FileStep::Move &&
               (path.endsWith("data/yhb.edb") || (path.contains(".restore-old-") && path.endsWith("/khb.edb")));
    });
    DataRestore restore(program(), data());
    QVERIFY(!restore.run(archive(), [](int) {}).isEmpty());
    QVERIFY(restore.oldFilesLeftIn().startsWith(data() + ".restore-old-"));
    QCOMPARE(ReadFile(restore.oldFilesLeftIn() + "/khb.edb"), m_old["khb.edb"]);
    QVERIFY(RestoreSwap::journalStands(data()));
    QVERIFY(dataHolds().startsWith("mixed"));
    // Another restore is refused until a start has settled the folder.
    SetFileStepFailure({});
    QVERIFY(!DataRestore(program(), data()).run(archive(), [](int) {}).isEmpty());

    QCOMPARE(start(), kUndone);
    QCOMPARE(dataHolds(), QString("old"));
    QCOMPARE(start(), QString()); // nothing left for the next start
}

void RestoreRecoveryTest::unreadableJournalTouchesNothing()
{
    QVERIFY(QDir().mkdir(data() + ".restore-new-x") && WriteFile(data() + ".restore-new-x/khb.edb", "new"));
    QVERIFY(WriteFile(data() + ".restore-journal", "tallyfern restore journal 1\nforward\nnew ../../elsewhere\n"));
    const QStringList before = ListTree(data());
    m_program->messages.answer(platform::AnswerOk);
    QVERIFY(!SettleInterruptedRestoreAtStart(data()));
    QCOMPARE(m_program->messages.shown.last().flags, platform::MbOk | platform::MbError);
    QVERIFY(m_program->messages.shown.last().text.startsWith(kInterrupted + "程序没能把它做完"));
    QCOMPARE(ListTree(data()), before);
}

QTEST_GUILESS_MAIN(RestoreRecoveryTest)
#include "RestoreRecoveryTest.moc"
