// Preparing the data folder at a start: missing tables are made, existing files are never replaced or deleted,
// a companion whose table is missing is set aside with its bytes, and whatever a creation cut short (a kill at
// any step) left behind is cleaned up so that the next start opens a sound table.
#include "dataset/DataFolderSetup.h"
#include "platform/store/api/RecordStore.h"
#include "records/model/CustomerTable.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

using platform::RecordStore;

namespace {

// A customer table with one customer and its photo, made in a folder of its own.
bool MakeCustomerTable(const QString &path)
{
    RecordStore::CreateTable(path, records::TableFields());
    platform::RecordValues values;
    for (int field = 1; field <= 14; ++field)
        values << QStringLiteral("值%1").arg(field);
    values << QByteArray("the photo's bytes");
    AddRecords(path, {values});
    return QFile::exists(path);
}

} // namespace

class DataFolderSetupTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> m_folder;

    QString data(const QString &name) const { return m_folder->dataFile(name); }
    // The files of the data folder other than the music a start copies in.
    QStringList dataFolderFiles() const
    {
        QStringList files =
            QDir(m_folder->dataFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        files.removeIf([](const QString &file) { return file.endsWith(".mid") || file.endsWith(".grd"); });
        return files;
    }

    // The states a creation of the customer table leaves when it is cut short at each of its steps. The files
    // are built under ".creating." names and linked under the real names only when complete.
    bool leaveCreationCutShort(const QString &step)
    {
        const QString building = data(".creating.khb.edb"), buildingCompanion = data(".creating.khb.edt");
        if (step == "while building")
            return WriteFileBytes(building, QByteArray(1024, '\x5a')) &&
                   WriteFileBytes(building + "-journal", "journal") && WriteFileBytes(buildingCompanion, {});
        const QTemporaryDir elsewhere;
        const QString made = elsewhere.filePath("khb.edb");
        RecordStore::CreateTable(made, records::TableFields());
        bool ok = QFile::copy(made, building) && QFile::copy(RecordStore::CompanionPath(made), buildingCompanion);
        if (step == "after the companion got its name" || step == "before the building names were removed")
            ok = ok && hardLink(buildingCompanion, data("khb.edt"));
        if (step == "before the building names were removed")
            ok = ok && hardLink(building, data("khb.edb"));
        return ok;
    }
    static bool hardLink(const QString &from, const QString &to);

private slots:
    void init() { m_folder = std::make_unique<ProgramFolderFixture>(false); }
    void cleanup() { m_folder.reset(); }

    void aFreshFolderGetsItsTables()
    {
        QCOMPARE(dataset::EnsureDataFolder(m_folder->dataFolder()), QString());
        QCOMPARE(dataFolderFiles(), QStringList({"khb.edb", "khb.edt", "qyb.edb", "yhb.edb"}));
    }

    // The companion keeps its bytes under a name that says why; a new, empty table opens in its place.
    void aCompanionWithoutItsTableIsSetAside()
    {
        const QTemporaryDir elsewhere;
        const QString made = elsewhere.filePath("lost.edb");
        QVERIFY(MakeCustomerTable(made));
        QVERIFY(QDir().mkpath(m_folder->dataFolder()));
        QVERIFY(QFile::copy(RecordStore::CompanionPath(made), data("khb.edt")));
        const QByteArray photos = FileContent(data("khb.edt"));

        const QString told = dataset::EnsureDataFolder(m_folder->dataFolder());
        const QStringList files = dataFolderFiles();
        QCOMPARE(files.size(), 5);
        const QString aside = files.filter(QStringLiteral("khb.edt.无数据表-")).value(0);
        QVERIFY2(!aside.isEmpty(), qPrintable(files.join(' ')));
        QCOMPARE(FileContent(data(aside)), photos);
        QCOMPARE(told,
                 QStringLiteral("数据表 khb.edb 不见了，它的附属文件（相片等）已改名保存为 %1；已新建空的数据表。")
                     .arg(QDir::toNativeSeparators(data(aside))));
        auto &store = RecordStore::instance();
        store.OpenTable(data("khb.edb"));
        store.SelectTable(data("khb.edb"));
        QCOMPARE(store.RecordCount(), 0);
    }

    void aTableCreationCutShortIsCleanedUp_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("while building") << "while building";
        QTest::newRow("after the companion got its name") << "after the companion got its name";
        QTest::newRow("before the building names were removed") << "before the building names were removed";
    }
    void aTableCreationCutShortIsCleanedUp()
    {
        QFETCH(QString, step);
        QVERIFY(QDir().mkpath(m_folder->dataFolder()));
        QVERIFY(leaveCreationCutShort(step));
        QVERIFY(!QFile::exists(data("khb.edb")) || step == "before the building names were removed");

        QCOMPARE(dataset::EnsureDataFolder(m_folder->dataFolder()), QString());
        QCOMPARE(dataFolderFiles(), QStringList({"khb.edb", "khb.edt", "qyb.edb", "yhb.edb"}));
        auto &store = RecordStore::instance();
        store.OpenTable(data("khb.edb"));
        store.SelectTable(data("khb.edb"));
        QCOMPARE(store.FieldCount(), records::kFieldCount);
        QCOMPARE(store.RecordCount(), 0);
    }

    // A start finds the tables in place and touches none of their bytes.
    void existingTablesAreLeftAlone()
    {
        QVERIFY(QDir().mkpath(m_folder->dataFolder()));
        QVERIFY(MakeCustomerTable(data("khb.edb")));
        const QByteArray table = FileContent(data("khb.edb")), photos = FileContent(data("khb.edt"));
        QCOMPARE(dataset::EnsureDataFolder(m_folder->dataFolder()), QString());
        QCOMPARE(FileContent(data("khb.edb")), table);
        QCOMPARE(FileContent(data("khb.edt")), photos);
        QVERIFY_THROWS_EXCEPTION(platform::PlatformError,
                                 RecordStore::CreateTable(data("khb.edb"), records::TableFields()));
        QCOMPARE(FileContent(data("khb.edb")), table);
    }
};

bool DataFolderSetupTest::hardLink(const QString &from, const QString &to)
{
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QTEST_GUILESS_MAIN(DataFolderSetupTest)
#include "DataFolderSetupTest.moc"
