// The folder archive on real folders and real archive files: what a round trip keeps, how names are formed
// and in which order files are collected, the overwrite rules, the result texts, and damaged or hostile
// archives that must be refused before anything is written.
#include "maintenance/FolderArchive.h"
#include "ArchiveTestSupport.h"
#include "maintenance/FileSteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace maintenance;

// Registering HandMadeEntry lets QList<HandMadeEntry> serve as a QTest data column in
// archiveThatFailsPartWayChangesNothing_data.
Q_DECLARE_METATYPE(HandMadeEntry)

namespace {

// Builds the failure text that results are compared against exactly: the step, the path in upper
// case, then "失败！". For example, Failed("读取文件", "/tmp/x/a.wbak") gives "读取文件/TMP/X/A.WBAK失败！". A
// message that names the path in its own case would not match.
QString Failed(const char *step, const QString &path)
{
    return QString::fromUtf8(step) + path.toUpper() + "失败！";
}

// Rows of text as a table holds them: they compress well.
QByteArray TableText(int rows)
{
    // Each row holds two numbers. For n = 1 the row is "客户1的地址|电话13800000007|", because
    // 13800000000 + 1 × 7 = 13800000007. The LL suffix keeps the sum in 64 bits.
    QByteArray text;
    for (int n = 1; n <= rows; ++n)
        text += QStringLiteral("客户%1的地址|电话%2|").arg(n).arg(13800000000LL + n * 7).toUtf8();
    return text;
}

// A small data set: nested folders, Chinese names, an empty file, a dot-file, compressible and
// incompressible content, and files longer than one piece of the stream.
QMap<QString, QByteArray> SampleTree()
{
    // Keys are relative paths with '/' between folder levels, and values are the exact file
    // contents. QMap keeps the keys sorted, and roundTrip turns each '/' into '\\' to get the
    // names expected in the archive.
    return {{"khb.edb", QByteArray(70000, 'k') + "客户"},
            {"qyb.edb", TableText(8000)},
            {"khb.edt", NoiseBytes(3 * 1024 * 1024 + 17, 1)},
            {"空文件.txt", {}},
            {".隐藏", "dot-file"},
            {"模板/dadyk.grd", "模板内容"},
            {"模板/深/51.mid", NoiseBytes(1000, 2)}};
}

} // namespace

// Each private slot is one test. init and cleanup wrap every call, including each data row, so
// every run starts in a fresh empty temporary folder.
class FolderArchiveTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void archivesWrittenBeforeStillUnpack();
    void filesComeBeforeSubFolders();
    void dotFoldersAndEmptyFoldersLeaveNoTrace();
    void emptyFolderGivesEmptyArchive();
    void packFailures_data();
    void packFailures();
    void failedWriteKeepsTheOlderArchive();
    void unpackIntoTheStagingFolder();
    void overwriteReplacesAReadOnlyFile();
    void noOverwriteRefusesBeforeAnyFileIsPlaced();
    void unpackFailures_data();
    void unpackFailures();
    void damagedArchives_data();
    void damagedArchives();
    void everyTruncationAndFlippedByteIsRefused();
    void randomMutationsAreRefused();
    void linkInTheTargetCannotLeadOut();
    void archiveThatFailsPartWayChangesNothing_data();
    void archiveThatFailsPartWayChangesNothing();
    void nameThatIsNotUtf8FailsThePacking();
    void makeFolderPath_data();
    void makeFolderPath();

private:
    // path("") gives the temporary folder itself with a trailing slash, which the tests use to
    // list or compare the whole folder.
    QString path(const QString &relative) const { return m_dir->path() + "/" + relative; }
    // Unpacks the bytes as an archive into a target holding one file; true when it is refused with the
    // reading text and nothing in the whole temporary folder changed.
    // With intact set (an archive that unpacked into folder "intact"), a change that unpacks the very same
    // files also counts.
    bool refusedWithoutATrace(const QByteArray &archive, QString &why, const QByteArray &intact = {});

    // It is created in init and destroyed in cleanup, so the folder and everything a test left in
    // it disappear before the next run.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void FolderArchiveTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void FolderArchiveTest::cleanup()
{
    // Clears any injected step failure so that it cannot make the next test fail. Tests that
    // capture locals in the failure lambda rely on this clearing.
    SetFileStepFailure({});
    m_dir.reset();
}

void FolderArchiveTest::roundTrip_data()
{
    QTest::addColumn<bool>("trailingSlash");
    QTest::addColumn<QString>("prefix");
    // Without a trailing slash every name starts with the folder's own name. For example,
    // "模板/深/51.mid" is stored as "bak\\模板\\深\\51.mid".
    QTest::newRow("names begin with the folder's own name") << false << "bak\\";
    QTest::newRow("trailing slash: names relative to the folder") << true << "";
}

void FolderArchiveTest::roundTrip()
{
    QFETCH(bool, trailingSlash);
    QFETCH(QString, prefix);
    QVERIFY(WriteTree(path("bak"), SampleTree()));
    QList<qint64> done;
    // Starts at -1 so that the comparison with the byte count fails if the progress callback never
    // runs.
    qint64 total = -1;
    const QString source = path(trailingSlash ? "bak/" : "bak");
    QCOMPARE(PackFolder(source, path("out/a.wbak"), false,
                        [&](qint64 d, qint64 t) {
                            done << d;
                            total = t;
                        }),
             QString());

    QStringList expectedNames;
    // The copy is needed because replace changes the string in place. Archive names use '\\'
    // between levels.
    for (const QString &name : SampleTree().keys())
        expectedNames << prefix + QString(name).replace('/', '\\');
    QStringList names = ArchiveNames(path("out/a.wbak"));
    names.sort();
    expectedNames.sort();
    QCOMPARE(names, expectedNames);
    qint64 size = 0;
    for (const QByteArray &content : SampleTree())
        size += content.size();
    // The total counts content bytes only, with no names. For example, khb.edb adds 70000 + 6
    // bytes, since "客户" is 6 bytes in UTF-8.
    QCOMPARE(total, size);
    // Progress never goes backwards and ends exactly at the total.
    QVERIFY(std::is_sorted(done.begin(), done.end()));
    QCOMPARE(done.last(), size);
    // The noise of the photos is stored as it is; the text shrinks as much as at the usual level.
    const qint64 noise = SampleTree()["khb.edt"].size() + SampleTree()["模板/深/51.mid"].size();
    // The noise files may be stored at their full size, while the rest must shrink below a tenth
    // of its size. With 3145745 + 1000 noise bytes, everything else may add at most a tenth of its
    // own size.
    QVERIFY(QFileInfo(path("out/a.wbak")).size() < noise + (size - noise) / 10);

    QCOMPARE(UnpackArchive(path("out/a.wbak"), path("target"), false), QString());
    // Without the trailing slash the files land in target/bak, and with it they land directly in
    // target.
    QCOMPARE(ReadTree(path("target/") + (trailingSlash ? "" : "bak")), SampleTree());
    QCOMPARE(ListTree(path("out")), QStringList{"a.wbak"}); // no temporary file left beside the archive
}

// An archive that the earlier writer made (one thread, output written as it came) unpacks to the same files.
// Its khb.edt spans several read pieces and blocks.
void FolderArchiveTest::archivesWrittenBeforeStillUnpack()
{
    const QString archive = QStringLiteral(TALLYFERN_FIXTURES "/maintenance/written-before-threads.wbak");
    QCOMPARE(UnpackArchive(archive, path("target"), false), QString());
    // These contents must match the fixture byte for byte. khb.edt is 4096 × 640 + 3 = 2621443
    // bytes, made from seed 3.
    const QMap<QString, QByteArray> expected = {{"khb.edb", QByteArray(200000, 'k') + "客户"},
                                                {"khb.edt", NoiseBytes(4096, 3).repeated(640) + "end"},
                                                {"空文件.txt", {}},
                                                {"模板/51.mid", NoiseBytes(1000, 2)}};
    QCOMPARE(ReadTree(path("target/bak")), expected);
}

void FolderArchiveTest::filesComeBeforeSubFolders()
{
    // There are two top-level files, a and b, and two folders. Folder m has its own file, m/3, and
    // a sub-folder, n.
    QVERIFY(WriteTree(path("src"), {{"z/1", "a"}, {"a", "b"}, {"m/n/2", "c"}, {"m/3", "d"}, {"b", "e"}}));
    QCOMPARE(PackFolder(path("src/"), path("a.wbak"), false), QString());
    const QStringList names = ArchiveNames(path("a.wbak"));
    QCOMPARE(names.size(), 5);
    // The first two collected names are the top-level files, in either order.
    QCOMPARE(QSet<QString>(names.begin(), names.begin() + 2), (QSet<QString>{"a", "b"}));
    const qsizetype z = names.indexOf("z\\1"), m3 = names.indexOf("m\\3"), mn2 = names.indexOf("m\\n\\2");
    // All three folder entries come after both top-level files.
    QVERIFY(z >= 2 && m3 >= 2 && mn2 >= 2);
    QVERIFY2(m3 < mn2 && (z < m3 || z > mn2), "a sub-folder's tree is collected whole, its own files first");
}

void FolderArchiveTest::dotFoldersAndEmptyFoldersLeaveNoTrace()
{
    // The dot-folders .git and a/.cache must be skipped whole, while the dot-file .profile is
    // kept. The empty folders below src/empty are created on the next line.
    QVERIFY(WriteTree(path("src"), {{".git/config", "x"}, {"a/.cache/f", "y"}, {".profile", "z"}, {"a/f", "w"}}));
    QVERIFY(QDir().mkpath(path("src/empty/deeper")));
    QCOMPARE(PackFolder(path("src"), path("a.wbak"), false), QString());
    QStringList names = ArchiveNames(path("a.wbak"));
    names.sort();
    QCOMPARE(names, (QStringList{"src\\.profile", "src\\a\\f"}));
    QCOMPARE(UnpackArchive(path("a.wbak"), path("t"), false), QString());
    // ListTree shows folders with a trailing slash. No "empty" folder appears, because the archive
    // records files only.
    QCOMPARE(ListTree(path("t")), (QStringList{"src/", "src/.profile", "src/a/", "src/a/f"}));
}

void FolderArchiveTest::emptyFolderGivesEmptyArchive()
{
    QVERIFY(QDir().mkpath(path("src")));
    QCOMPARE(PackFolder(path("src"), path("a.wbak"), false), QString());
    QCOMPARE(ArchiveNames(path("a.wbak")), QStringList());
    // The target exists beforehand, so the empty listing shows that unpacking added nothing to it.
    QVERIFY(QDir().mkpath(path("t")));
    QCOMPARE(UnpackArchive(path("a.wbak"), path("t"), false), QString());
    QCOMPARE(ListTree(path("t")), QStringList());
}

void FolderArchiveTest::packFailures_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("archive");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("step"); // empty: the archive exists
    QTest::addColumn<QString>("subject");
    // Each row expects either the "已经存在" text naming the archive or Failed(step, subject) naming
    // the subject.
    QTest::newRow("archive exists") << "src"
                                    << "old.wbak" << false << ""
                                    << "old.wbak";
    // "plain" is a file, so the folder for the archive cannot be created at that path.
    QTest::newRow("archive folder below a file") << "src"
                                                 << "plain/a.wbak" << true << "创建文件夹"
                                                 << "plain";
    // "folder" is an existing folder, so the archive file cannot be created at that path, even
    // with overwrite set.
    QTest::newRow("archive path is a folder") << "src"
                                              << "folder" << true << "创建文件"
                                              << "folder";
    // The expected subject carries a trailing slash because the failing step reads a folder.
    QTest::newRow("source folder missing") << "missing"
                                           << "a.wbak" << true << "读取文件夹"
                                           << "missing/";
    QTest::newRow("source file unreadable") << "src"
                                            << "a.wbak" << true << "读取文件"
                                            << "src/unreadable";
}

void FolderArchiveTest::packFailures()
{
    QFETCH(QString, source);
    QFETCH(QString, archive);
    QFETCH(bool, overwrite);
    QFETCH(QString, step);
    QFETCH(QString, subject);
    QVERIFY(WriteTree(path(""), {{"old.wbak", "old"}, {"plain", "a file"}, {"src/f", "content"}}));
    QVERIFY(QDir().mkpath(path("folder")));
    if (subject == "src/unreadable") // reading this file fails even for root
        QVERIFY(QFile::link("/proc/self/mem", path(subject)));
    // This listing covers the whole temporary folder, so any leftover temporary file or partial
    // archive also shows as a change.
    const QStringList before = ListTree(path(""));

    const QString expected =
        step.isEmpty() ? "文件" + path(subject) + "已经存在。" : Failed(qPrintable(step), path(subject));
    QCOMPARE(PackFolder(path(source), path(archive), overwrite), expected);
    QCOMPARE(ListTree(path("")), before);
    // The existing archive keeps its content whether or not the row asks to overwrite.
    QCOMPARE(ReadFile(path("old.wbak")), QByteArray("old"));
}

void FolderArchiveTest::failedWriteKeepsTheOlderArchive()
{
    QVERIFY(WriteTree(path(""), {{"src/f", NoiseBytes(100000, 3)}, {"out/a.wbak", "the older archive"}}));
    // Every write step fails from here on, so packing cannot finish the new archive.
    SetFileStepFailure([](FileStep step, const QString &) { return step == FileStep::Write; });
    // Overwrite is allowed, yet the failed write must leave the older archive in place.
    QCOMPARE(PackFolder(path("src"), path("out/a.wbak"), true), Failed("写出文件", path("out/a.wbak")));
    // No temporary file is left beside the archive either.
    QCOMPARE(ListTree(path("out")), QStringList{"a.wbak"});
    QCOMPARE(ReadFile(path("out/a.wbak")), QByteArray("the older archive"));
}

void FolderArchiveTest::unpackIntoTheStagingFolder()
{
    QVERIFY(WriteTree(path("prog/bak"), {{"khb.edb", "customers"}}));
    QCOMPARE(PackFolder(path("prog/bak"), path("a.wbak"), false), QString());
    QVERIFY(QDir(path("prog/bak")).removeRecursively());
    // Names in the archive start with "bak\\", so unpacking into prog/bak recreates the removed
    // folder and nests the file one level deeper.
    QCOMPARE(UnpackArchive(path("a.wbak"), path("prog/bak"), true), QString());
    QCOMPARE(ListTree(path("prog")), (QStringList{"bak/", "bak/bak/", "bak/bak/khb.edb"}));
}

void FolderArchiveTest::overwriteReplacesAReadOnlyFile()
{
    QVERIFY(WriteTree(path("src"), {{"a", "new a"}, {"sub/b", "new b"}}));
    QCOMPARE(PackFolder(path("src/"), path("a.wbak"), false), QString());
    QVERIFY(WriteTree(path("t"), {{"sub/b", "old b"}, {"keep", "kept"}}));
    // The old file is read-only for its owner and group, but overwriting must still replace it.
    QVERIFY(QFile::setPermissions(path("t/sub/b"), QFile::ReadOwner | QFile::ReadGroup));
    QCOMPARE(UnpackArchive(path("a.wbak"), path("t"), true), QString());
    // "keep" is not named in the archive and survives, so unpacking removes nothing it does not
    // bring.
    QCOMPARE(ReadTree(path("t")), (QMap<QString, QByteArray>{{"a", "new a"}, {"sub/b", "new b"}, {"keep", "kept"}}));
}

void FolderArchiveTest::noOverwriteRefusesBeforeAnyFileIsPlaced()
{
    QVERIFY(WriteTree(path("src"), {{"1", "one"}, {"2", "two"}, {"3", "three"}}));
    QCOMPARE(PackFolder(path("src/"), path("a.wbak"), false), QString());
    const QStringList order = ArchiveNames(path("a.wbak"));
    // Only the second collected name collides. A refusal that leaves the first file unwritten
    // therefore shows the check runs before anything is placed.
    QVERIFY(WriteTree(path("t"), {{order[1], "old"}}));
    QCOMPARE(UnpackArchive(path("a.wbak"), path("t"), false), "文件" + path("t/") + order[1] + "已经存在。");
    QCOMPARE(ReadTree(path("t")), (QMap<QString, QByteArray>{{order[1], "old"}}));
}

void FolderArchiveTest::unpackFailures_data()
{
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("failWrites");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("subject");
    QTest::newRow("archive missing") << "missing.wbak"
                                     << "t" << false << "读取文件"
                                     << "missing.wbak";
    // The target lies below the file "plain", and the expected subject is the target folder with a
    // trailing slash.
    QTest::newRow("target below a file") << "a.wbak"
                                         << "plain/t" << false << "创建文件夹"
                                         << "plain/t/";
    // With every write failing, the first file to be written, sub/b, is the one named in the
    // failure text.
    QTest::newRow("file cannot be written") << "a.wbak"
                                            << "t" << true << "写出文件"
                                            << "t/sub/b";
}

void FolderArchiveTest::unpackFailures()
{
    QFETCH(QString, archive);
    QFETCH(QString, target);
    QFETCH(bool, failWrites);
    QFETCH(QString, step);
    QFETCH(QString, subject);
    // The archive holds the single name "sub\\b", so unpacking must create the folder t/sub.
    QVERIFY(WriteTree(path("src"), {{"sub/b", "b"}}));
    QCOMPARE(PackFolder(path("src/"), path("a.wbak"), false), QString());
    QVERIFY(WriteFile(path("plain"), "a file"));
    QVERIFY(QDir().mkpath(path("t")));
    const QStringList before = ListTree(path(""));
    if (failWrites)
        SetFileStepFailure([](FileStep step, const QString &) { return step == FileStep::Write; });
    // Every row unpacks with overwrite set, so only the injected step decides the outcome.
    QCOMPARE(UnpackArchive(path(archive), path(target), true), Failed(qPrintable(step), path(subject)));
    if (!failWrites)
        QCOMPARE(ListTree(path("")), before);
    else // the folder made for the file goes with it
        QCOMPARE(ListTree(path("t")), QStringList());
}

bool FolderArchiveTest::refusedWithoutATrace(const QByteArray &archive, QString &why, const QByteArray &intact)
{
    // Both fixtures are rewritten on each call, so leftovers from an earlier call cannot change
    // the outcome.
    if (!WriteFile(path("a.wbak"), archive) || !WriteFile(path("s/t/u/existing"), "kept")) {
        why = "cannot write the fixture";
        return false;
    }
    const QStringList before = ListTree(path(""));
    // When no folder named "intact" exists, as in damagedArchives, this map is empty.
    const QMap<QString, QByteArray> intactTree = ReadTree(path("intact"));
    const QString result = UnpackArchive(path("a.wbak"), path("s/t/u"), true);
    // A successful unpack is accepted only when an intact archive was given and the files match
    // what it unpacked to.
    if (result.isEmpty() && !intact.isEmpty()) {
        // A change that leaves every content as it was (some bits of a compressed block are never read) may
        // unpack; what it gives must then be the original.
        QMap<QString, QByteArray> expected = intactTree;
        expected.insert("existing", "kept");
        const bool same = ReadTree(path("s/t/u")) == expected;
        // The target tree is removed so that the next call starts from the same listing as this
        // one.
        QDir(path("s")).removeRecursively();
        why = "unpacked other content";
        return same;
    }
    // The one accepted refusal is the reading failure naming the archive itself.
    if (result != Failed("读取文件", path("a.wbak"))) {
        why = "result: " + result;
        return false;
    }
    // Nothing anywhere in the temporary folder may appear or vanish, and the file already in the
    // target keeps its content.
    if (ListTree(path("")) != before || ReadFile(path("s/t/u/existing")) != "kept") {
        why = "files changed: " + ListTree(path("")).join(' ');
        return false;
    }
    return true;
}

void FolderArchiveTest::damagedArchives_data()
{
    QTest::addColumn<QByteArray>("archive");
    const QByteArray good = MakeArchive({{"bak\\a", "alpha"}, {"bak\\b", "beta"}});
    // Copies the good archive and overwrites bytes.size() bytes at offset at, so the length stays
    // the same.
    auto patched = [&](int at, const QByteArray &bytes) { return QByteArray(good).replace(at, bytes.size(), bytes); };
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("wrong magic") << patched(1, "X");
    QTest::newRow("foreign file") << QByteArray("PK\x03\x04 a zip file, not ours").repeated(10);
    QTest::newRow("newer version") << patched(8, QByteArray("\x02", 1));
    QTest::newRow("huge count") << patched(12, "\xff\xff\xff\x7f");
    QTest::newRow("huge directory") << patched(16, "\xff\xff\xff\x7f");
    // A single byte after a complete archive must still fail the whole archive.
    QTest::newRow("trailing bytes") << good + "x";
    // Each hostile name comes after a harmless entry. The whole archive must be refused, so the
    // harmless entry is not written either.
    for (const char *name :
         {"..\\..\\x", "..\\..\\..\\x", "/etc/x", "C:\\x", "\\x", "bak\\\\x", "bak\\.\\x", "bak\\", "a/b", "bak\\x\n"})
        QTest::newRow(name) << MakeArchive({{"bak\\a", "alpha"}, {QString::fromUtf8(name), "hostile"}});
    QTest::newRow("same name twice") << MakeArchive({{"bak\\a", "1"}, {"bak\\a", "2"}});

    // An entry whose stored size reaches past the end of the file, and one whose content size lies.
    QByteArray oversized = MakeArchive({{"a", "alpha"}});
    // Dropping the last byte makes the last entry's stored size reach past the end of the file.
    QTest::newRow("oversized entry") << oversized.left(oversized.size() - 1);
    const QByteArray one = MakeArchive({{"a", "alpha"}});
    const QByteArray other = MakeArchive({{"a", "alphabet"}});
    const qsizetype headSize = 24 + 2 + 1 + 16;
    // The first headSize bytes come from the archive holding "alpha", and the rest from the one
    // holding "alphabet".
    QTest::newRow("frame of another size") << one.left(headSize) + other.mid(headSize);
}

void FolderArchiveTest::damagedArchives()
{
    QFETCH(QByteArray, archive);
    QString why;
    QVERIFY2(refusedWithoutATrace(archive, why), qPrintable(why));
    // The absolute name in the archive must never have reached the real /etc.
    QVERIFY(!QFileInfo::exists("/etc/x"));
}

void FolderArchiveTest::everyTruncationAndFlippedByteIsRefused()
{
    const QByteArray good = MakeArchive({{"a", "alpha"}, {"深\\b", QByteArray(3000, 'b')}});
    QVERIFY(WriteFile(path("good.wbak"), good));
    // The good archive is unpacked once into "intact", the reference that a harmless flip must
    // reproduce.
    QCOMPARE(UnpackArchive(path("good.wbak"), path("intact"), false), QString());
    QString why;
    // Tries every prefix of the archive, from empty up to one byte short, and each must be
    // refused.
    for (qsizetype length = 0; length < good.size(); ++length)
        QVERIFY2(refusedWithoutATrace(good.left(length), why),
                 qPrintable(QString("cut at %1: %2").arg(length).arg(why)));
    for (qsizetype at = 0; at < good.size(); ++at)
        for (const char mask : {'\x01', '\x80'}) {
            QByteArray bad = good;
            bad[at] = char(bad[at] ^ mask);
            QVERIFY2(refusedWithoutATrace(bad, why, good), qPrintable(QString("flip at %1: %2").arg(at).arg(why)));
        }
}

void FolderArchiveTest::randomMutationsAreRefused()
{
    QMap<QString, QByteArray> tree = SampleTree();
    tree["khb.edt"] = NoiseBytes(200000, 4); // smaller than in the round trip: three hundred unpacks follow
    QVERIFY(WriteTree(path("src"), tree));
    QCOMPARE(PackFolder(path("src/"), path("real.wbak"), false), QString());
    QCOMPARE(UnpackArchive(path("real.wbak"), path("intact"), false), QString());
    const QByteArray good = ReadFile(path("real.wbak"));
    // The fixed seed makes a failing round repeat the same mutation on every run.
    QRandomGenerator random(20240613);
    QString why;
    for (int round = 0; round < 300; ++round) {
        QByteArray bad = good;
        switch (random.bounded(3)) {
        case 0: // a few bytes overwritten
            for (int n = 1 + random.bounded(3); n > 0; --n) {
                const qsizetype at = random.bounded(bad.size());
                // 1 + bounded(255) lies between 1 and 255, so the XOR always changes the byte.
                bad[at] = char(bad[at] ^ (1 + random.bounded(255)));
            }
            break;
        case 1:
            bad.remove(random.bounded(bad.size()), 1 + random.bounded(64));
            break;
        default:
            bad.insert(random.bounded(bad.size()), NoiseBytes(1 + random.bounded(64), round));
            break;
        }
        QVERIFY2(refusedWithoutATrace(bad, why, good), qPrintable(QString("round %1: %2").arg(round).arg(why)));
    }
}

void FolderArchiveTest::linkInTheTargetCannotLeadOut()
{
    QVERIFY(QDir().mkpath(path("outside")));
    QVERIFY(QDir().mkpath(path("t")));
    // t/bak is a link to a folder outside the target, and the archive's entry "bak\\x" would go
    // through it.
    QVERIFY(QFile::link(path("outside"), path("t/bak")));
    QVERIFY(WriteFile(path("a.wbak"), MakeArchive({{"bak\\x", "escaped"}})));
    // Unpacking is refused at the target folder, and the outside folder stays empty.
    QCOMPARE(UnpackArchive(path("a.wbak"), path("t"), true), Failed("创建文件夹", path("t/")));
    QCOMPARE(ListTree(path("outside")), QStringList());
}

void FolderArchiveTest::archiveThatFailsPartWayChangesNothing_data()
{
    QTest::addColumn<QList<HandMadeEntry>>("entries");
    QTest::addColumn<QString>("failingWrite"); // a path part whose move into place fails; empty: none
    // One folder level of 300 characters is longer than 255 bytes, the usual limit for a single
    // name on Linux file systems.
    const QString longLevel(300, QLatin1Char('x'));
    // "bak\\khb.edb" names both a file and a folder, so the two cannot both be placed.
    QTest::newRow("a file and a folder of one name")
        << QList<HandMadeEntry>{{"bak\\a", "new a"}, {"bak\\khb.edb", "table"}, {"bak\\khb.edb\\inside.txt", "in"}}
        << "";
    QTest::newRow("the folder before the file of its name")
        << QList<HandMadeEntry>{{"bak\\a", "new a"}, {"bak\\khb.edb\\inside.txt", "in"}, {"bak\\khb.edb", "table"}}
        << "";
    QTest::newRow("a folder level of 300 characters")
        << QList<HandMadeEntry>{{"bak\\a", "new a"}, {"bak\\new\\b", "b"}, {"bak\\" + longLevel + "\\f", "deep"}} << "";
    // Only the last entry's move into place fails, after the entries before it could already be
    // written.
    QTest::newRow("the last file cannot be put in place")
        << QList<HandMadeEntry>{{"bak\\a", "new a"}, {"bak\\new\\b", "b"}, {"bak\\z", "z"}} << "bak/z";
}

void FolderArchiveTest::archiveThatFailsPartWayChangesNothing()
{
    QFETCH(QList<HandMadeEntry>, entries);
    QFETCH(QString, failingWrite);
    QVERIFY(WriteFile(path("a.wbak"), MakeArchive(entries)));
    // The archive's first entry would replace "old a" with "new a". "keep" is not named in the
    // archive.
    QVERIFY(WriteTree(path("t"), {{"bak/a", "old a"}, {"keep", "kept"}}));
    const QStringList before = ListTree(path("t"));
    const QMap<QString, QByteArray> contents = ReadTree(path("t"));
    if (!failingWrite.isEmpty())
        SetFileStepFailure(
            [&](FileStep step, const QString &p) { return step == FileStep::Write && p.endsWith(failingWrite); });
    QVERIFY(!UnpackArchive(path("a.wbak"), path("t"), true).isEmpty());
    // Any failure text is accepted, but the target must match its earlier listing and contents
    // exactly, so no entry written before the failure may remain.
    QCOMPARE(ListTree(path("t")), before);
    QCOMPARE(ReadTree(path("t")), contents);
}

void FolderArchiveTest::nameThatIsNotUtf8FailsThePacking()
{
    QVERIFY(WriteTree(path("src"), {{"good", "kept"}}));
    // The bytes \xff\xfe are not valid UTF-8. The file is created through POSIX open because a
    // QString path could not hold this name.
    const QByteArray badName = QFile::encodeName(path("src/")) + "bad\xff\xfe.bin";
    const int fd = ::open(badName.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "lost?", 5), ssize_t(5));
    ::close(fd);
    const QString result = PackFolder(path("src"), path("a.wbak"), false);
    ::unlink(badName.constData()); // the temporary folder's removal cannot name it
    // The two invalid bytes appear as U+FFFD in the text, and Failed upper-cases the rest of the
    // path.
    QVERIFY2(result.startsWith(Failed("读取文件", path("src/bad\uFFFD\uFFFD.bin"))), qPrintable(result));
    QVERIFY(result.endsWith("这个名字不是有效的UTF-8文字，无法存入备份文件。"));
    // A failed packing leaves no archive behind.
    QVERIFY(!QFileInfo::exists(path("a.wbak")));
}

void FolderArchiveTest::makeFolderPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("made");
    QTest::newRow("three new levels, trailing slash") << "a/b/c/" << true;
    QTest::newRow("all levels exist") << "exists/x" << true;
    // "plain" is a file, so no folder can be made below it.
    QTest::newRow("a level is a file") << "plain/x" << false;
}

void FolderArchiveTest::makeFolderPath()
{
    QFETCH(QString, folder);
    QFETCH(bool, made);
    QVERIFY(QDir().mkpath(path("exists/x")));
    QVERIFY(WriteFile(path("plain"), "a file"));
    // The return value must agree with whether the folder really exists afterwards.
    QCOMPARE(MakeFolderPath(path(folder)), made);
    QCOMPARE(QFileInfo(path(folder)).isDir(), made);
}

QTEST_GUILESS_MAIN(FolderArchiveTest)
#include "FolderArchiveTest.moc"
