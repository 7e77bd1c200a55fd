// The backup window against a real data folder: the path box and its dialog, the texts of its boxes, what the
// archive holds (every data file that exists, byte for byte, also while the tables are open), what is left
// beside the program, and failures that must never leave a broken archive under the chosen name.
#include "maintenance/BackupWindow.h"
#include "ArchiveTestSupport.h"
#include "dataset/DataSet.h"
#include "maintenance/BackupSet.h"
#include "maintenance/FileSteps.h"
#include "maintenance/FolderArchive.h"
#include "platform/store/api/RecordStore.h"
#include "platform/widgets/MessageBoxes.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

using namespace maintenance;

namespace {

// The text of the box a finished backup shows; several tests compare the first box with it.
const QString kSuccess = QStringLiteral("数据备份成功！");

} // namespace

// Qt Test runs init before and cleanup after every test function and every data row, so each case
// starts with a freshly filled data folder and an open backup window.
class BackupWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void choosingThePath_data();
    void choosingThePath();
    void emptyPathIsRefused();
    void backupCarriesEveryDataFile();
    void missingFilesAreSkipped();
    void tablesOpenMeanwhileGiveTablesThatBelongTogether();
    void failures_data();
    void failures();
    void leftoversOfEarlierRunsAreCleared();
    void readOnlyFoldersAreRemovedForAnyUser();
    void archiveAmongTheDataOrInTheStagingFolderIsRefused_data();
    void archiveAmongTheDataOrInTheStagingFolderIsRefused();
    void windowRestsWhileItWorks();

private:
    // Controls are found by object name, so renaming a widget breaks these lookups.
    QPushButton *button(const char *name) const { return m_window->findChild<QPushButton *>(QString::fromUtf8(name)); }
    QLineEdit *pathBox() const { return m_window->findChild<QLineEdit *>("编辑框1"); }
    // The archive is the only file in "saved"; failures checks that nothing else appears there.
    QString archive() const { return m_program->folder.runDirectory() + "saved/备份.wbak"; }
    // Types the archive path and presses "备份开始", answering the one box that follows.
    void backUp(const QString &path);
    QStringList archivedNames() const;

    std::unique_ptr<ProgramTestFixture> m_program;
    // QPointer turns null if the window is destroyed elsewhere, so windowRestsWhileItWorks can ask
    // whether it still exists; deleting a null pointer in cleanup does nothing.
    QPointer<BackupWindow> m_window;
};

void BackupWindowTest::init()
{
    m_program = std::make_unique<ProgramTestFixture>();
    FillDataFolder(m_program->folder.dataFolder());
    m_window = OpenBackupWindow();
}

void BackupWindowTest::cleanup()
{
    // The window goes first and the failure hook is cleared so later file steps run normally;
    // answersUsed is read before reset destroys the scripted answers, and verified afterwards so a
    // failure still tears the fixture down.
    delete m_window;
    SetFileStepFailure({});
    const bool answersUsed = m_program->allScriptedAnswersUsed();
    m_program.reset();
    QVERIFY2(answersUsed, "a scripted answer was never asked for");
}

void BackupWindowTest::backUp(const QString &path)
{
    pathBox()->setText(path);
    // The answer is queued before the click because the box appears inside the click handler.
    m_program->messages.answer(platform::AnswerOk);
    QTest::mouseClick(button("按钮3"), Qt::LeftButton);
}

QStringList BackupWindowTest::archivedNames() const
{
    // Sorted, so the comparison does not depend on archive order.
    QStringList names = ArchiveNames(archive());
    names.sort();
    return names;
}

void BackupWindowTest::choosingThePath_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shown");
    QTest::newRow("chosen") << "/media/u盘/备份.wbak"
                            << "/media/u盘/备份.wbak";
    // An empty answer is a cancelled dialog, and the box keeps what was typed before.
    QTest::newRow("cancelled") << ""
                               << "typed before";
}

void BackupWindowTest::choosingThePath()
{
    QFETCH(QString, answer);
    QFETCH(QString, shown);
    m_program->dialogs.answer(answer);
    pathBox()->setText("typed before");
    QTest::mouseClick(button("按钮1"), Qt::LeftButton);
    QCOMPARE(m_program->dialogs.titles, QStringList{"请输入欲保存的文件名"});
    QCOMPARE(m_program->dialogs.filters, QStringList{"备份文件(*.wbak)"});
    QCOMPARE(pathBox()->text(), shown);
}

void BackupWindowTest::emptyPathIsRefused()
{
    const QStringList before = ListTree(m_program->folder.runDirectory());
    m_program->messages.answer(platform::AnswerOk);
    // No path is typed, so the click shows only the error box.
    QTest::mouseClick(button("按钮3"), Qt::LeftButton);
    QCOMPARE(m_program->messages.shown.size(), 1);
    QCOMPARE(m_program->messages.shown[0].text,
             QStringLiteral("备份目录不能为空，请点击［选择备份路径］选择备份数据存放的目录！"));
    QCOMPARE(m_program->messages.shown[0].title, QStringLiteral("错误！"));
    QCOMPARE(m_program->messages.shown[0].flags, platform::MbOk | platform::MbError);
    // A refused backup creates nothing beside the program, not even the staging folder.
    QCOMPARE(ListTree(m_program->folder.runDirectory()), before);
}

void BackupWindowTest::backupCarriesEveryDataFile()
{
    // A staging folder left by an earlier failure, and an older archive of the same name.
    QVERIFY(WriteFile(m_program->folder.runDirectory() + "bak/stale.txt", "from an earlier attempt"));
    QVERIFY(WriteFile(archive(), "an older archive"));
    // stale.txt must not reach the archive, which holds exactly the backup set, and the older
    // archive must be replaced.
    backUp(archive());
    QCOMPARE(m_program->messages.shown.size(), 1);
    QCOMPARE(m_program->messages.shown[0].text, kSuccess);
    QCOMPARE(m_program->messages.shown[0].title, QStringLiteral("恭喜！"));
    QCOMPARE(m_program->messages.shown[0].flags, platform::MbOk | platform::MbInformation);
    QCOMPARE(m_window->findChild<QProgressBar *>("超级进度条1")->value(), 100);

    QStringList expected;
    // Archive names put a backslash after the staging folder name.
    for (const QString &name : dataset::BackupSetFiles())
        expected << "bak\\" + name;
    expected.sort();
    QCOMPARE(archivedNames(), expected);
    // A successful backup also removes the staging folder with its copy of the data.
    QVERIFY(!QFileInfo::exists(m_program->folder.runDirectory() + "bak"));
    // An empty string from UnpackArchive means success; the unpacked bak tree must equal the data
    // folder byte for byte, so no data file is left out.
    QCOMPARE(UnpackArchive(archive(), m_program->folder.runDirectory() + "check", false), QString());
    QCOMPARE(ReadTree(m_program->folder.runDirectory() + "check/bak"), ReadTree(m_program->folder.dataFolder()));
}

void BackupWindowTest::missingFilesAreSkipped()
{
    for (const char *name : {"51.mid", "ddzldy.grd"})
        QVERIFY(QFile::remove(m_program->folder.dataFile(name)));
    backUp(archive());
    QCOMPARE(m_program->messages.shown[0].text, kSuccess);
    const QStringList names = archivedNames();
    // The backup set less the two removed files.
    QCOMPARE(names.size(), 16);
    QVERIFY(names.contains("bak\\75.mid")); // files after the missing ones are still carried
    QVERIFY(!names.contains("bak\\51.mid"));
}

void BackupWindowTest::tablesOpenMeanwhileGiveTablesThatBelongTogether()
{
    // The main window keeps the tables open and goes on working between backups.
    auto &store = platform::RecordStore::instance();
    const QString customers = m_program->folder.dataFile("khb.edb");
    store.OpenTable(customers);
    store.OpenTable(m_program->folder.dataFile("qyb.edb"));
    store.SelectTable(customers);
    // GoTo is 1-based here: deleting and purging record 3 leaves 11 records and moves customer 4
    // to position 3, which the archived copy must show.
    store.GoTo(3);
    store.DeleteRecord();
    store.PurgeDeleted();
    backUp(archive());
    QCOMPARE(m_program->messages.shown[0].text, kSuccess);

    QCOMPARE(UnpackArchive(archive(), m_program->folder.runDirectory() + "check", false), QString());
    // The copy is opened in the same store as the live tables, side by side.
    const QString copy = m_program->folder.runDirectory() + "check/bak/khb.edb";
    store.OpenTable(copy);
    store.SelectTable(copy);
    QCOMPARE(store.RecordCount(), 11);
    store.GoTo(3);
    QCOMPARE(store.ReadText(1), QStringLiteral("客户4字段1"));
    // Customer 4's photo must be the one read at position 3, so the table and its photo data in
    // the archive come from the same state.
    QCOMPARE(store.ReadBytes(15), NoiseBytes(20004, 4));
}

void BackupWindowTest::failures_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("pathEnd");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("failed"); // what failed; "@" stands for the program folder in capitals
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("advice");
    const QString checkProgramFolder = "请确认程序所在的文件夹可以写入、磁盘有空余的空间，然后重新备份。";
    const QString chooseAnotherPlace =
        "请换一个有足够空余空间、可以写入的位置（例如另一个磁盘或U盘）保存备份文件，然后重新备份。";
    QTest::newRow("a data file cannot be copied")
        << int(FileStep::Copy) << "data/khb.edt" << ENOSPC << "复制文件@DATA/KHB.EDT失败！"
        << "磁盘空间已满" << checkProgramFolder;
    QTest::newRow("the archive cannot be written on a full disk")
        << int(FileStep::Write) << "备份.wbak" << ENOSPC << "写出文件@SAVED/备份.WBAK失败！"
        << "磁盘空间已满" << chooseAnotherPlace;
    QTest::newRow("the archive cannot be written on a read-only disk")
        << int(FileStep::Write) << "备份.wbak" << EROFS << "写出文件@SAVED/备份.WBAK失败！"
        << "磁盘是只读的（例如写保护的U盘或光盘）" << chooseAnotherPlace;
    QTest::newRow("the staging folder cannot be made")
        << int(FileStep::CreateFolder) << "/bak" << EACCES << "创建文件夹@BAK失败！"
        << "没有写入这个位置的权限" << checkProgramFolder;
    QTest::newRow("a stale staging folder cannot be removed")
        << int(FileStep::Remove) << "/bak" << EIO << "清空暂存文件夹@BAK失败！"
        << "读写磁盘时出错，磁盘可能已损坏或已被拔出" << checkProgramFolder;
}

void BackupWindowTest::failures()
{
    QFETCH(int, step);
    QFETCH(QString, pathEnd);
    QFETCH(int, error);
    QFETCH(QString, failed);
    QFETCH(QString, cause);
    QFETCH(QString, advice);
    const QString program = m_program->folder.runDirectory();
    QVERIFY(WriteFile(archive(), "an older archive"));
    // A staging folder must already exist so that the Remove row has something to fail on.
    QVERIFY(QDir().mkpath(program + "bak"));
    // Only this row's step fails, on a path ending in pathEnd and with the row's error code;
    // cleanup clears the hook.
    SetFileStepFailure([&](FileStep s, const QString &path) { return int(s) == step && path.endsWith(pathEnd); },
                       error);
    backUp(archive());
    QCOMPARE(m_program->messages.shown.size(), 1);
    // For the copy row the text is "数据备份失败！\n复制文件" plus the upper-cased program folder plus
    // "DATA/KHB.EDT失败！原因：磁盘空间已满。\n" and the advice; failing steps in the program folder advise
    // checking it, while failing archive writes advise another place.
    QCOMPARE(m_program->messages.shown[0].text,
             "数据备份失败！\n" + failed.replace("@", program.toUpper()) + "原因：" + cause + "。\n" + advice);
    QCOMPARE(m_program->messages.shown[0].title, QStringLiteral("错误！"));
    QCOMPARE(m_program->messages.shown[0].flags, platform::MbOk | platform::MbError);
    // The older archive is untouched and no partly written file sits beside it.
    QCOMPARE(ReadFile(archive()), QByteArray("an older archive"));
    QCOMPARE(ListTree(program + "saved"), QStringList{"备份.wbak"});
    // No copy of the data (password hashes included) stays behind, unless removing it is what failed.
    QCOMPARE(QFileInfo::exists(program + "bak"), step == int(FileStep::Remove));
}

void BackupWindowTest::leftoversOfEarlierRunsAreCleared()
{
    // What a killed backup or restore left, some of it read-only, as an earlier run or an operator leaves it.
    const QString bak = m_program->folder.runDirectory() + "bak";
    // Read-only files sit in read-and-execute folders, "" being bak itself; entries of a folder
    // without write permission cannot be unlinked, so clearing bak has to get past these
    // permissions.
    QVERIFY(WriteTree(bak, {{"bak/khb.edb", "an older unpacked table"}, {"old/yhb.edb", "old users"}, {"x", "x"}}));
    for (const QString &file : {"bak/khb.edb", "old/yhb.edb", "x"})
        QVERIFY(QFile::setPermissions(bak + "/" + file, QFile::ReadOwner));
    for (const QString &folder : {"/bak", "/old", ""})
        QVERIFY(QFile::setPermissions(bak + folder, QFile::ReadOwner | QFile::ExeOwner));
    backUp(archive());
    QCOMPARE(m_program->messages.shown.last().text, kSuccess);
    QStringList expected;
    for (const QString &name : dataset::BackupSetFiles())
        expected << "bak\\" + name;
    expected.sort();
    QCOMPARE(archivedNames(), expected);
    QVERIFY(!QFileInfo::exists(bak));
}

void BackupWindowTest::readOnlyFoldersAreRemovedForAnyUser()
{
    // For root permissions do not count: the removal runs as a user for whom they do, on a tree of that user's
    // own with read-only folders and files in it, as a copy from a read-only medium leaves them.
    const uid_t user = ::getuid() == 0 ? 65534 : ::getuid();
    QTemporaryDir dir; // the program folder, the user's own
    QVERIFY(::chown(QFile::encodeName(dir.path()).constData(), user, user) == 0);
    const QString bak = dir.path() + "/bak";
    QVERIFY(WriteTree(bak, {{"bak/khb.edb", "table"}, {"bak/deeper/yhb.edb", "users"}, {"x", "x"}}));
    QVERIFY(::chown(QFile::encodeName(bak).constData(), user, user) == 0);
    for (const QString &entry : ListTree(bak))
        QVERIFY(::chown(QFile::encodeName(bak + "/" + entry).constData(), user, user) == 0);
    for (const QString &entry : ListTree(bak))
        QVERIFY(QFile::setPermissions(bak + "/" + entry, QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(QFile::setPermissions(bak, QFile::ReadOwner | QFile::ExeOwner));
    // The helper gets the tree and the uid chosen above; exit code 0 and no bak left mean it
    // removed even the read-only entries.
    QCOMPARE(QProcess::execute(MAINTENANCE_HELPER, {"remove", bak, QString::number(user)}), 0);
    QVERIFY(!QFileInfo::exists(bak));
}

void BackupWindowTest::archiveAmongTheDataOrInTheStagingFolderIsRefused_data()
{
    QTest::addColumn<QString>("path");
    // Backup and restore empty the staging folder: an archive there would be gone after a "success".
    QTest::newRow("in the staging folder") << "bak/备份.wbak";
    // Saved over a data file, the archive would replace the very table the main window has open.
    QTest::newRow("over the customer table") << "data/khb.edb";
    // The link made in the test leads to the data folder, so the check has to resolve links rather
    // than compare path text.
    QTest::newRow("through a link to the data folder") << "link/备份.wbak";
}

void BackupWindowTest::archiveAmongTheDataOrInTheStagingFolderIsRefused()
{
    QFETCH(QString, path);
    QVERIFY(QFile::link(m_program->folder.dataFolder(), m_program->folder.runDirectory() + "link"));
    const QMap<QString, QByteArray> before = ReadTree(m_program->folder.dataFolder());
    backUp(m_program->folder.runDirectory() + path);
    QCOMPARE(m_program->messages.shown.size(), 1);
    QCOMPARE(m_program->messages.shown[0].text,
             QStringLiteral("备份文件不能放在数据文件夹或暂存文件夹bak中，请重新选择备份路径！"));
    QCOMPARE(m_program->messages.shown[0].title, QStringLiteral("错误！"));
    // The data is unchanged and no staging folder exists, so the path is refused before any
    // copying starts.
    QCOMPARE(ReadTree(m_program->folder.dataFolder()), before);
    QVERIFY(!QFileInfo::exists(m_program->folder.runDirectory() + "bak"));
}

void BackupWindowTest::windowRestsWhileItWorks()
{
    bool buttonsRested = false, stayedOpen = false, secondRefused = false;
    // A zero-delay timer fires only when the event loop runs, which the backup lets happen while
    // packing; there it checks that all three buttons are disabled, that closing is refused, and
    // that the staging folder reports busy.
    QTimer::singleShot(0, this, [&] { // runs while the archive is packed
        buttonsRested = !button("按钮3")->isEnabled() && !button("按钮2")->isEnabled() && !button("按钮1")->isEnabled();
        m_window->close();
        stayedOpen = m_window && m_window->isVisible();
        secondRefused = StagingFolderBusy();
    });
    backUp(archive());
    QCOMPARE(m_program->messages.shown[0].text, kSuccess);
    QVERIFY(buttonsRested);
    QVERIFY(stayedOpen);
    QVERIFY(secondRefused);
    // The start button is enabled again once the backup is over.
    QVERIFY(button("按钮3")->isEnabled());
}

QTEST_MAIN(BackupWindowTest)
#include "BackupWindowTest.moc"
