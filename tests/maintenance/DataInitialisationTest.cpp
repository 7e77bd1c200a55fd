// "数据初始化" on a filled data folder: Cancel keeps everything; OK empties the three tables, the region tree and
// every "jbxx" section of the company file, and leaves the other data files; a missing company file is no error.
#include "maintenance/DataInitialisation.h"
#include "ArchiveTestSupport.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/IniFile.h"
#include "platform/text/GbkText.h"
#include "records/views/RegionTree.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using platform::RecordStore;

class DataInitialisationTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cancelKeepsEverything();
    void okEmptiesTheDataSet();
    void missingCompanyFileIsNoError();

private:
    int recordCount(const char *table) const;
    // Answers the question, runs the initialisation and checks the question; false when the check failed.
    bool answerAndRun(int answer);

    std::unique_ptr<ProgramTestFixture> m_program;
    // A region tree with one root, handed to InitialiseData to be cleared.
    std::unique_ptr<RegionTree> m_tree;
};

void DataInitialisationTest::init()
{
    m_program = std::make_unique<ProgramTestFixture>();
    // The company file written here is then replaced by a GBK text with CRLF line ends; OK must
    // empty both [jbxx] and [JBXX] and keep [other].
    FillDataFolder(m_program->folder.dataFolder());
    // The section twice, as an old file may hold it, beside a section of its own.
    QVERIFY(WriteFile(m_program->folder.dataFile("khda.ini"),
                      platform::ToGbk("[jbxx]\r\ngsmc=甲\r\n[other]\r\nkey=kept\r\n[JBXX]\r\nlxr=乙\r\n")));
    m_tree = std::make_unique<RegionTree>();
    // One root item, so Cancel and OK can be told apart by the tree's item count.
    m_tree->addRoot(QStringLiteral("华东"));
}

void DataInitialisationTest::cleanup()
{
    m_tree.reset();
    // Read before reset destroys the scripted answers, and checked after it so the fixture is
    // always torn down.
    const bool answersUsed = m_program->allScriptedAnswersUsed();
    m_program.reset();
    QVERIFY2(answersUsed, "a scripted answer was never asked for");
}

// Opens and selects the table, so it changes the store's current table.
int DataInitialisationTest::recordCount(const char *table) const
{
    auto &store = RecordStore::instance();
    const QString path = m_program->folder.dataFile(table);
    store.OpenTable(path);
    store.SelectTable(path);
    return store.RecordCount();
}

bool DataInitialisationTest::answerAndRun(int answer)
{
    // The answer is queued before the call because the question box opens inside InitialiseData.
    m_program->messages.answer(answer);
    InitialiseData(m_tree.get());
    // QCOMPARE returns from the function it sits in, so the checks run in a void lambda and the
    // result is read from currentTestFailed.
    [&] {
        QCOMPARE(m_program->messages.shown.size(), 1);
        QCOMPARE(m_program->messages.shown[0].text, QStringLiteral("信息将全部丢失，你确认要初始化吗？"));
        QCOMPARE(m_program->messages.shown[0].title, QStringLiteral("警告"));
        QCOMPARE(m_program->messages.shown[0].flags, platform::MbOkCancel | platform::MbWarning);
    }();
    return !QTest::currentTestFailed();
}

void DataInitialisationTest::cancelKeepsEverything()
{
    const QMap<QString, QByteArray> before = ReadTree(m_program->folder.dataFolder());
    QVERIFY(answerAndRun(platform::AnswerCancel));
    QCOMPARE(ReadTree(m_program->folder.dataFolder()), before);
    // Cancel also leaves the tree's root in place.
    QCOMPARE(m_tree->topLevelItemCount(), 1);
}

void DataInitialisationTest::okEmptiesTheDataSet()
{
    const QMap<QString, QByteArray> before = ReadTree(m_program->folder.dataFolder());
    QVERIFY(answerAndRun(platform::AnswerOk));
    QCOMPARE(m_tree->topLevelItemCount(), 0);
    // Checked before recordCount reopens other tables: after OK the users table is current.
    QCOMPARE(RecordStore::instance().CurrentTable(),
             QFileInfo(m_program->folder.dataFile("yhb.edb")).absoluteFilePath());
    for (const char *table : {"khb.edb", "qyb.edb", "yhb.edb"})
        QCOMPARE(recordCount(table), 0);
    QCOMPARE(platform::IniFile::Read(m_program->folder.dataFile("khda.ini"), "jbxx", "gsmc"), QString());
    QCOMPARE(platform::IniFile::Read(m_program->folder.dataFile("khda.ini"), "jbxx", "lxr"), QString());
    QCOMPARE(platform::IniFile::Read(m_program->folder.dataFile("khda.ini"), "other", "key"), QStringLiteral("kept"));
    const QMap<QString, QByteArray> after = ReadTree(m_program->folder.dataFolder());
    // The tables and the company file change, while templates and music files must stay byte for
    // byte.
    for (auto it = before.begin(); it != before.end(); ++it)
        if (it.key().endsWith(".grd") || it.key().endsWith(".mid"))
            QCOMPARE(after.value(it.key()), it.value());
    // khb.edt is not deleted by initialisation.
    QVERIFY(after.contains("khb.edt"));
}

void DataInitialisationTest::missingCompanyFileIsNoError()
{
    QVERIFY(QFile::remove(m_program->folder.dataFile("khda.ini")));
    QVERIFY(answerAndRun(platform::AnswerOk));
    // No company file is created when there was none, and the tables are still emptied.
    QVERIFY(!QFileInfo::exists(m_program->folder.dataFile("khda.ini")));
    QCOMPARE(recordCount("khb.edb"), 0);
}

QTEST_MAIN(DataInitialisationTest)
#include "DataInitialisationTest.moc"
