// The restore window against a real data folder and real archives: a backup restored over changed data gives
// back every file byte for byte; the question, the texts and the No answer; damaged or foreign archives and a
// failure at each step of the restore leave the data folder byte for byte as it was; and the main window goes
// while the window is open, comes back when it closes without success, and the program ends after success.
#include "maintenance/RestoreWindow.h"
#include "ArchiveTestSupport.h"
#include "maintenance/BackupSet.h"
#include "maintenance/FileSteps.h"
#include "maintenance/FolderArchive.h"
#include "maintenance/RestoreSwap.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/ProgramServices.h"
#include "platform/widgets/MessageBoxes.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace maintenance;

namespace {

// The confirmation question, compared character for character with the first box's text, including
// its \r\n breaks; it must come before any file is touched.
const QString kWarning = QStringLiteral("数据恢复将恢复您上次备份的数据，如果您在上次备份之后输入了新数据，\r\n"
                                        "数据恢复后该数据将会丢失！用户名和密码也将恢复上次备份时的状态！\r\n\r\n"
                                        "确定要进行数据恢复吗？");
const QString kSuccess = QStringLiteral("数据恢复成功，请退出系统重新登录！");
// When old files cannot all be put back, the box text starts with this and has a detail appended,
// so that test uses startsWith rather than equality.
const QString kFailure = QStringLiteral("数据恢复失败，请退出系统重试！");

} // namespace

// Each test gets a new program fixture from init: a data folder filled, backed up into archive(),
// recorded in m_backedUp and then changed, so a restore that works shows up as a difference.
class RestoreWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void restoreGivesBackTheBackedUpData();
    void choosingTheArchive();
    void noOrEmptyPathChangesNothing_data();
    void noOrEmptyPathChangesNothing();
    void unusableArchivesChangeNothing_data();
    void unusableArchivesChangeNothing();
    void archiveInTheStagingFolderIsRefused();
    void failureAtEachStepChangesNothing_data();
    void failureAtEachStepChangesNothing();
    void oldFilesThatCannotBePutBackAreNamed();
    void filesTheArchiveLacksStayAsTheyAre();
    void missingDataFolderIsCreated();
    void mainWindowGoesAndComesBack();
    void programEndsAfterSuccess();

private:
    // program() and data() are joined with names by plain concatenation, as in data() + "khb.edb",
    // so both end in a separator.
    QString program() const { return m_program->folder.runDirectory(); }
    QString data() const { return m_program->folder.dataFolder(); }
    QString archive() const { return program() + "saved/备份.wbak"; }
    QPushButton *button(QWidget *window, const char *name) const
    {
        // Looks the button up by its object name, as the window names its widgets.
        return window->findChild<QPushButton *>(QString::fromUtf8(name));
    }
    // Types the path into the window and presses "开始恢复", answering the question with Yes and the box after.
    void startRestore(RestoreWindow *window, const QString &path);
    QString lastText() const
    {
        // Gives an empty string when no box was shown, so a comparison fails instead of calling
        // last() on an empty list.
        return m_program->messages.shown.isEmpty() ? QString() : m_program->messages.shown.last().text;
    }

    std::unique_ptr<ProgramTestFixture> m_program;
    // A QPointer turns null when a test deletes the window itself, so the delete in cleanup does
    // nothing then.
    QPointer<RestoreWindow> m_window;
    QMap<QString, QByteArray> m_backedUp; // the data folder as the archive holds it
};

// The order matters: the backup is taken of the filled folder, m_backedUp is read from it, and
// only then is the folder changed. The window's end callback goes through platform::EndProgram(0),
// which the fixture records in end.codes.
void RestoreWindowTest::init()
{
    m_program = std::make_unique<ProgramTestFixture>();
    FillDataFolder(data());
    // RunBackup returns an empty string on success. The progress callback is ignored.
    QCOMPARE(RunBackup(program(), data(), archive(), [](int) {}), QString());
    m_backedUp = ReadTree(data());
    ChangeDataFolder(data());
    m_window = new RestoreWindow([] { platform::EndProgram(0); });
    m_window->show();
}

// The fixture's verdict is read before reset destroys it, and the QVERIFY comes after the reset,
// so a failing check cannot return early and leave the fixture alive.
void RestoreWindowTest::cleanup()
{
    delete m_window;
    // Clears any failure hook so that the next test's file steps all run normally.
    SetFileStepFailure({});
    const bool answersUsed = m_program->allScriptedAnswersUsed();
    m_program.reset();
    QVERIFY2(answersUsed, "a scripted answer was never asked for");
}

// Both answers are queued before the click, because the click runs the boxes straight away: Yes
// answers the warning, Ok the box that reports the result.
void RestoreWindowTest::startRestore(RestoreWindow *window, const QString &path)
{
    window->findChild<QLineEdit *>("编辑框1")->setText(path);
    m_program->messages.answer(platform::AnswerYes);
    m_program->messages.answer(platform::AnswerOk);
    QTest::mouseClick(button(window, "按钮2"), Qt::LeftButton);
}

void RestoreWindowTest::restoreGivesBackTheBackedUpData()
{
    const QMap<QString, QByteArray> changed = ReadTree(data());
    // Guards the test: if init's change had left the data equal to the backup, the final
    // comparison would prove nothing.
    QVERIFY(changed != m_backedUp);
    startRestore(m_window, archive());
    QCOMPARE(m_program->messages.shown.size(), 2);
    QCOMPARE(m_program->messages.shown[0].text, kWarning);
    QCOMPARE(m_program->messages.shown[0].title, QStringLiteral("警告！"));
    QCOMPARE(m_program->messages.shown[0].flags, platform::MbYesNo | platform::MbWarning);
    QCOMPARE(m_program->messages.shown[1].text, kSuccess);
    QCOMPARE(m_program->messages.shown[1].title, QStringLiteral("恭喜！"));
    QCOMPARE(m_program->messages.shown[1].flags, platform::MbOk | platform::MbInformation);
    // Success ends the program through the callback given in init, with code 0.
    QCOMPARE(m_program->end.codes, QList<int>{0});
    QCOMPARE(ReadTree(data()), m_backedUp);
    // Any staging folder "bak" or ".restore-" work folder left in the run directory would make the
    // listings differ.
    QStringList everything{"data/", "saved/", "saved/备份.wbak"}; // no staging or work folder is left
    for (const QString &entry : ListTree(data()))
        everything << "data/" + entry;
    // Sorted, because the expected names were not added in ListTree's order.
    everything.sort();
    QCOMPARE(ListTree(program()), everything);

    // The tables open and read as they were backed up.
    auto &store = platform::RecordStore::instance();
    // Opening the restored table through the record store shows it is a working table, not only
    // equal bytes.
    store.OpenTable(data() + "khb.edb");
    store.SelectTable(data() + "khb.edb");
    QCOMPARE(store.RecordCount(), 12);
    store.GoTo(2);
    QCOMPARE(store.ReadBytes(15), NoiseBytes(20002, 2));
}

void RestoreWindowTest::choosingTheArchive()
{
    // Two dialog answers are queued: a path, then an empty string, which stands for Cancel.
    m_program->dialogs.answer(QStringLiteral("/media/u盘/备份.wbak"));
    m_program->dialogs.answer(QString()); // Cancel
    QTest::mouseClick(button(m_window, "按钮1"), Qt::LeftButton);
    QCOMPARE(m_window->findChild<QLineEdit *>("编辑框1")->text(), QStringLiteral("/media/u盘/备份.wbak"));
    // A cancelled choice keeps the path chosen before.
    QTest::mouseClick(button(m_window, "按钮1"), Qt::LeftButton);
    QCOMPARE(m_window->findChild<QLineEdit *>("编辑框1")->text(), QStringLiteral("/media/u盘/备份.wbak"));
    QCOMPARE(m_program->dialogs.titles, (QStringList{"请选择欲打开的文件", "请选择欲打开的文件"}));
    QCOMPARE(m_program->dialogs.filters, (QStringList{"备份文件(*.wbak)", "备份文件(*.wbak)"}));
}

// "No" answers the question with a path filled in; "Yes without a path" shows that the empty-path
// check only comes after the question has been answered Yes.
void RestoreWindowTest::noOrEmptyPathChangesNothing_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("withPath");
    QTest::newRow("No") << false << true;
    QTest::newRow("Yes without a path") << true << false;
}

void RestoreWindowTest::noOrEmptyPathChangesNothing()
{
    QFETCH(bool, yes);
    QFETCH(bool, withPath);
    const QStringList before = ListTree(program());
    const QMap<QString, QByteArray> changed = ReadTree(data());
    m_window->findChild<QLineEdit *>("编辑框1")->setText(withPath ? archive() : QString());
    m_program->messages.answer(yes ? platform::AnswerYes : platform::AnswerNo);
    if (yes)
        m_program->messages.answer(platform::AnswerOk);
    QTest::mouseClick(button(m_window, "按钮2"), Qt::LeftButton);
    // No leaves only the question; Yes adds the error box about the empty path.
    QCOMPARE(m_program->messages.shown.size(), yes ? 2 : 1);
    if (yes) {
        QCOMPARE(lastText(), QStringLiteral("数据恢复目录不能为空，请点击［选择恢复路径］选择欲恢复的备份文件！"));
        QCOMPARE(m_program->messages.shown[1].title, QStringLiteral("错误！"));
        QCOMPARE(m_program->messages.shown[1].flags, platform::MbOk | platform::MbError);
    }
    // The run directory listing, the data bytes and the open window must all stay as they were.
    QCOMPARE(ListTree(program()), before);
    QCOMPARE(ReadTree(data()), changed);
    QVERIFY(m_window->isVisible());
}

// "missing" matches none of the branches in the test, so no file is written and the path does not
// exist.
void RestoreWindowTest::unusableArchivesChangeNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("a text file") << "text";
    QTest::newRow("missing") << "missing";
    QTest::newRow("without the user table") << "no yhb.edb";
    QTest::newRow("customer table that is no table") << "junk khb.edb";
    QTest::newRow("region table of the wrong kind") << "users as qyb.edb";
}

void RestoreWindowTest::unusableArchivesChangeNothing()
{
    QFETCH(QString, kind);
    QString path = program() + "other.wbak";
    const QByteArray good = ReadFile(archive());
    // Builds an archive of every backed-up file under "bak\\". The file named by `replaced` gets
    // `content`, or is left out when `content` is null. For example, archiveOf("yhb.edb",
    // QByteArray()) holds every file but yhb.edb.
    auto archiveOf = [&](const QString &replaced, const QByteArray &content) {
        QList<HandMadeEntry> entries;
        for (auto it = m_backedUp.begin(); it != m_backedUp.end(); ++it)
            if (it.key() != replaced || !content.isNull())
                entries.append({"bak\\" + it.key(), it.key() == replaced ? content : it.value()});
        return MakeArchive(entries);
    };
    if (kind == "truncated")
        QVERIFY(WriteFile(path, good.left(good.size() - 100)));
    else if (kind == "text")
        QVERIFY(WriteFile(path, "这不是备份文件"));
    else if (kind == "no yhb.edb")
        QVERIFY(WriteFile(path, archiveOf("yhb.edb", QByteArray())));
    else if (kind == "junk khb.edb")
        QVERIFY(WriteFile(path, archiveOf("khb.edb", "SQLite format 3 but not really")));
    else if (kind == "users as qyb.edb")
        QVERIFY(WriteFile(path, archiveOf("qyb.edb", m_backedUp["yhb.edb"])));
    // Both the names and the bytes are captured, so an added file and a changed file are each
    // caught.
    const QStringList before = ListTree(data());
    const QMap<QString, QByteArray> changed = ReadTree(data());
    startRestore(m_window, path);
    QCOMPARE(lastText(), kFailure);
    QCOMPARE(m_program->messages.shown.last().title, QStringLiteral("错误！"));
    QCOMPARE(m_program->messages.shown.last().flags, platform::MbOk | platform::MbError);
    QCOMPARE(ListTree(data()), before);
    QCOMPARE(ReadTree(data()), changed);
    // A failed restore must not end the program.
    QVERIFY(m_program->end.codes.isEmpty());
    QVERIFY(m_window->isVisible());
}

void RestoreWindowTest::archiveInTheStagingFolderIsRefused()
{
    // The restore empties the staging folder first: the archive would go with it.
    const QString path = program() + "bak/备份.wbak";
    // Places a copy of the good archive inside program()/bak/, the staging folder.
    QVERIFY(WriteFile(path, ReadFile(archive())));
    const QMap<QString, QByteArray> changed = ReadTree(data());
    startRestore(m_window, path);
    QCOMPARE(lastText(), QStringLiteral("备份文件不能放在暂存文件夹bak中，请把它移到别处再恢复！"));
    // The archive is still whole, so the refusal comes before the staging folder is emptied.
    QCOMPARE(ReadFile(path), ReadFile(archive()));
    QCOMPARE(ReadTree(data()), changed);
}

// Each row names a file step and a part of the path of the call that should fail, in the order the
// restore takes them. Unpacked files land in program()/bak/bak/, and new files in a
// ".restore-new-" work folder.
void RestoreWindowTest::failureAtEachStepChangesNothing_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("pathPart"); // the failing operation's path contains this
    QTest::newRow("clearing the staging folder") << int(FileStep::Remove) << "/bak";
    QTest::newRow("making the staging folder") << int(FileStep::CreateFolder) << "/bak";
    QTest::newRow("writing an unpacked file") << int(FileStep::Write) << "bak/bak/qyb.edb";
    QTest::newRow("making a work folder") << int(FileStep::CreateFolder) << ".restore-new-";
    QTest::newRow("taking an unpacked file") << int(FileStep::Copy) << "bak/bak/khda.ini"; // after its move
    QTest::newRow("setting an old file aside") << int(FileStep::Move) << "data/qyb.edb";
    QTest::newRow("setting the last old file aside") << int(FileStep::Move) << "data/716.mid";
    QTest::newRow("putting a new file in place") << int(FileStep::Move) << "/yhb.edb";
    // This removal comes after the swap, yet the data folder must still end as it was before the
    // restore.
    QTest::newRow("removing the staging folder at the end") << int(FileStep::Remove) << "bak";
}

void RestoreWindowTest::failureAtEachStepChangesNothing()
{
    QFETCH(int, step);
    QFETCH(QString, pathPart);
    // A journal beside a table, and a stale staging folder, as an interrupted run leaves them.
    QVERIFY(WriteFile(data() + "khb.edb-journal", ""));
    QVERIFY(WriteFile(program() + "bak/bak/51.mid", "stale"));
    // Only the last row uses "bak" with Remove; the "/bak" row fails every removal of the staging
    // folder, including the first.
    const bool atTheEnd = pathPart == "bak" && step == int(FileStep::Remove);
    int calls = 0;
    // The hook returns true for a call that should fail.
    SetFileStepFailure([&](FileStep s, const QString &path) {
        if (step == int(FileStep::Copy) && s == FileStep::Move && path.contains(pathPart))
            return true; // a file that cannot be moved is copied: both must fail
        if (int(s) != step || !path.contains(pathPart))
            return false;
        if (pathPart == "/yhb.edb") // the move of the new file, not of the old one
            return path.contains(".restore-new-");
        return !atTheEnd || ++calls == 2; // the second removal of the staging folder is the one at the end
    });
    const QStringList before = ListTree(data());
    const QMap<QString, QByteArray> changed = ReadTree(data());
    startRestore(m_window, archive());
    QCOMPARE(lastText(), kFailure);
    QCOMPARE(ListTree(data()), before);
    QCOMPARE(ReadTree(data()), changed);
    QVERIFY(m_program->end.codes.isEmpty());
}

void RestoreWindowTest::oldFilesThatCannotBePutBackAreNamed()
{
    // "khb.edb", "khb.edt" and "qyb.edb" are replaced, setting "yhb.edb" aside fails, and putting the old
    // "khb.edb" back fails too: it must stay where the box says, for the next start to put back.
    SetFileStepFailure([](FileStep s, const QString &path) {
        // Fails setting data/yhb.edb aside, and fails moving khb.edb back out of the
        // ".restore-old-" folder.
        return s == FileStep::Move &&
               (path.endsWith("data/yhb.edb") || (path.contains(".restore-old-") && path.endsWith("/khb.edb")));
    });
    const QMap<QString, QByteArray> changed = ReadTree(data());
    startRestore(m_window, archive());
    // The box names the folder that keeps the old files; it begins with the data folder path
    // followed by ".restore-old-".
    const QString detail = "\n原来的数据文件没能全部放回，它们保存在" + data() + ".restore-old-";
    QVERIFY2(lastText().startsWith(kFailure + detail), qPrintable(lastText()));
    QVERIFY(lastText().endsWith("。程序下次启动时会再把它们放回。"));
    // Takes the folder path from between "保存在" and the following "。".
    const QString kept = lastText().section("保存在", 1).section("。", 0, 0);
    // Only khb.edb stays there, with its bytes from before the restore; the other old files were
    // put back.
    QCOMPARE(ReadTree(kept), (QMap<QString, QByteArray>{{"khb.edb", changed["khb.edb"]}}));
    QVERIFY(!QFileInfo::exists(data() + "khb.edb"));

    // With the hook cleared, the start-up check puts khb.edb back. It shows one box, and the
    // queued Ok answers it; cleanup checks that it was asked for.
    SetFileStepFailure({});
    m_program->messages.answer(platform::AnswerOk);
    QVERIFY(SettleInterruptedRestoreAtStart(data()));
    QCOMPARE(ReadTree(data()), changed);
}

void RestoreWindowTest::filesTheArchiveLacksStayAsTheyAre()
{
    // A backup of a data folder without music and templates, restored over one that has them.
    QMap<QString, QByteArray> tablesOnly;
    // The archive holds only these five files.
    for (const char *name : {"khb.edb", "khb.edt", "qyb.edb", "yhb.edb", "khda.ini"})
        tablesOnly.insert(name, m_backedUp[name]);
    QList<HandMadeEntry> entries;
    for (auto it = tablesOnly.begin(); it != tablesOnly.end(); ++it)
        entries.append({"bak\\" + it.key(), it.value()});
    QVERIFY(WriteFile(program() + "tables.wbak", MakeArchive(entries)));
    QMap<QString, QByteArray> expected = ReadTree(data());
    // QMap::insert of a map overwrites equal keys, so the expected folder is the current one with
    // these five files taken from the backup, and every other file left unchanged.
    expected.insert(tablesOnly);
    startRestore(m_window, program() + "tables.wbak");
    QCOMPARE(lastText(), kSuccess);
    QCOMPARE(ReadTree(data()), expected);
}

void RestoreWindowTest::missingDataFolderIsCreated()
{
    // Removes the whole data folder; the restore must create it and fill it with the backup.
    QVERIFY(QDir(data()).removeRecursively());
    startRestore(m_window, archive());
    QCOMPARE(lastText(), kSuccess);
    QCOMPARE(ReadTree(data()), m_backedUp);
}

void RestoreWindowTest::mainWindowGoesAndComesBack()
{
    // Deleted so that the only RestoreWindow is the one RunRestoreWindow makes, and
    // activeModalWidget finds that one.
    delete m_window;
    QStringList calls;
    auto &store = platform::RecordStore::instance();
    // A table opened beforehand must be closed by the time the window is shown.
    store.OpenTable(data() + "qyb.edb");
    // The single shot runs once RunRestoreWindow enters its event loop with the window open. It
    // records what it finds, then presses "按钮3" to close without a restore.
    QTimer::singleShot(0, this, [&] {
        auto *window = qobject_cast<RestoreWindow *>(QApplication::activeModalWidget());
        calls << (window && window->isVisible() ? "modal window shown" : "no modal window");
        calls << (store.IsOpen(data() + "qyb.edb") ? "table still open" : "tables closed");
        if (window)
            QTest::mouseClick(button(window, "按钮3"), Qt::LeftButton);
    });
    // The three callbacks record, in order, closing the main window, reopening it and ending the
    // program.
    RunRestoreWindow({[&] { calls << "main window closed"; }, [&] { calls << "main window reopened"; },
                      [&] { calls << "program ended"; }});
    QCOMPARE(calls, (QStringList{"main window closed", "modal window shown", "tables closed", "main window reopened"}));
}

void RestoreWindowTest::programEndsAfterSuccess()
{
    delete m_window;
    QStringList calls;
    QTimer::singleShot(0, this, [&] {
        if (auto *window = qobject_cast<RestoreWindow *>(QApplication::activeModalWidget()))
            startRestore(window, archive());
    });
    RunRestoreWindow({[&] { calls << "main window closed"; }, [&] { calls << "main window reopened"; },
                      [&] { calls << "program ended"; }});
    // After a success the main window is not reopened; only the end callback runs.
    QCOMPARE(calls, (QStringList{"main window closed", "program ended"}));
    QCOMPARE(lastText(), kSuccess);
    QCOMPARE(ReadTree(data()), m_backedUp);
}

QTEST_MAIN(RestoreWindowTest)
#include "RestoreWindowTest.moc"
