// Where the program keeps its data: beside itself as a program folder, or, installed from the package, in the
// user's own folder, made at the first start with the first data that comes with the program.
#include "platform/system/ProgramServices.h"
#include "platform/system/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(bytes) == bytes.size();
}

QByteArray content(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList namesUnder(const QString &folder)
{
    QStringList names;
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        names << entry.fileName();
    return names;
}

} // namespace

class ProgramFolderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_home, m_dataHome;

    QString at(const QString &relative) const { return m_dir->path() + '/' + relative; }

    // The unpacked package: the program in usr/bin, its first data in usr/share/tallyfern/data.
    bool makePackageLayout() const
    {
        return QDir().mkpath(at("root/usr/bin")) &&
               writeFile(at("root/usr/share/tallyfern/data/dadyk.grd"), "original template") &&
               writeFile(at("root/usr/share/tallyfern/data/51.mid"), "original piece");
    }
    QString userFolder() const { return at("home/.local/share/Tallyfern/"); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_home = qgetenv("HOME");
        m_dataHome = qgetenv("XDG_DATA_HOME");
        QVERIFY(QDir().mkpath(at("home")));
        qputenv("HOME", QFile::encodeName(at("home")));
        qunsetenv("XDG_DATA_HOME");
    }
    void cleanup()
    {
        platform::SetRunDirectory({});
        qputenv("HOME", m_home);
        if (m_dataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_dataHome);
        m_dir.reset();
    }

    // The run directory decides: a folder that holds data/, or any folder not laid out as the package installs the
    // program, is the program folder itself.
    void folderFollowsWhereTheProgramLies_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("runDirectory");
        QTest::addColumn<bool>("fromPackage");
        QTest::addColumn<QString>("installedFiles");
        QTest::newRow("installed by ./run") << QStringList{"Tallyfern/data"} << "Tallyfern" << false << "Tallyfern/";
        QTest::newRow("build folder") << QStringList{"build"} << "build" << false << "build/";
        QTest::newRow("package") << QStringList{"root/usr/bin", "root/usr/share/tallyfern"} << "root/usr/bin" << true
                                 << "root/usr/share/tallyfern/";
        QTest::newRow("package layout holding its own data")
            << QStringList{"stick/bin/data", "stick/share/tallyfern"} << "stick/bin" << false << "stick/bin/";
        QTest::newRow("bin folder without the package's files")
            << QStringList{"stick/bin", "stick/share"} << "stick/bin" << false << "stick/bin/";
    }
    void folderFollowsWhereTheProgramLies()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, runDirectory);
        QFETCH(bool, fromPackage);
        QFETCH(QString, installedFiles);
        for (const QString &folder : folders)
            QVERIFY(QDir().mkpath(at(folder)));
        platform::SetRunDirectory(at(runDirectory));
        QCOMPARE(platform::RunsFromPackage(), fromPackage);
        const QString program = fromPackage ? userFolder() : at(runDirectory + '/');
        QCOMPARE(platform::ProgramFolder(), program);
        QCOMPARE(platform::DataFolder(), program + "data/");
        QCOMPARE(platform::InstalledFilesFolder(), at(installedFiles));
    }

    void userFolderFollowsXdgDataHome_data()
    {
        QTest::addColumn<QString>("dataHome");
        QTest::addColumn<QString>("programFolder");
        QTest::newRow("unset") << QString() << "home/.local/share/Tallyfern/";
        QTest::newRow("absolute") << "@/elsewhere/share"
                                  << "elsewhere/share/Tallyfern/";
        QTest::newRow("relative, so ignored") << "elsewhere/share"
                                              << "home/.local/share/Tallyfern/";
    }
    void userFolderFollowsXdgDataHome()
    {
        QFETCH(QString, dataHome);
        QFETCH(QString, programFolder);
        if (!dataHome.isNull())
            qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.replace("@", m_dir->path())));
        QVERIFY(makePackageLayout());
        platform::SetRunDirectory(at("root/usr/bin"));
        QCOMPARE(platform::ProgramFolder(), at(programFolder));
    }

    // The first start makes the folder for the user alone and copies in the first data; a later start copies only
    // what is missing and keeps what the user changed.
    void firstStartMakesTheUsersFolderWithTheFirstData()
    {
        QVERIFY(makePackageLayout());
        platform::SetRunDirectory(at("root/usr/bin"));
        QVERIFY(!QFileInfo::exists(at("home/.local")));
        QCOMPARE(platform::PrepareProgramFolder(), QString());
        for (const QString &made : {at("home/.local"), at("home/.local/share"), userFolder()})
            QCOMPARE(QFileInfo(made).permissions().toInt() & 0x77, 0); // neither group nor others
        const QString data = userFolder() + "data/";
        QCOMPARE(content(data + "dadyk.grd"), QByteArray("original template"));
        QCOMPARE(content(data + "51.mid"), QByteArray("original piece"));
        QCOMPARE(namesUnder(data).size(), 2); // no temporary file left behind

        QVERIFY(writeFile(data + "dadyk.grd", "edited template"));
        QVERIFY(QFile::remove(data + "51.mid"));
        QCOMPARE(platform::PrepareProgramFolder(), QString());
        QCOMPARE(content(data + "dadyk.grd"), QByteArray("edited template"));
        QCOMPARE(content(data + "51.mid"), QByteArray("original piece"));
        QVERIFY(namesUnder(at("root/usr/bin")).isEmpty()); // nothing written beside the program
    }

    void aUsersFolderThatCannotBeMadeIsSaidSo()
    {
        QVERIFY(makePackageLayout());
        QVERIFY(writeFile(at("not-a-folder"), "a file where the folder should go"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(at("not-a-folder")));
        platform::SetRunDirectory(at("root/usr/bin"));
        QVERIFY(!platform::MakeProgramFolder());
        QCOMPARE(platform::PrepareProgramFolder(),
                 QStringLiteral("无法建立程序文件夹：%1").arg(at("not-a-folder/Tallyfern/")));
    }

    // A program folder beside the program is used as it is: nothing is made or copied, anywhere.
    void aProgramFolderBesideTheProgramIsLeftAlone()
    {
        QVERIFY(makePackageLayout());
        QVERIFY(writeFile(at("Tallyfern/data/khb.edb"), "customers"));
        platform::SetRunDirectory(at("Tallyfern"));
        QVERIFY(platform::MakeProgramFolder());
        QCOMPARE(platform::PrepareProgramFolder(), QString());
        QCOMPARE(namesUnder(at("Tallyfern/data")), QStringList{"khb.edb"});
        QVERIFY(namesUnder(at("home")).isEmpty());
    }

    // Each user of one machine has their own marker, in their own folder: none can be made beside the program.
    void singleInstanceMarkerLiesInTheUsersFolder()
    {
        QVERIFY(makePackageLayout());
        platform::SetRunDirectory(at("root/usr/bin"));
        QCOMPARE(platform::PrepareProgramFolder(), QString());
        const QString name = "TallyfernTest-" + QUuid::createUuid().toString(QUuid::Id128);
        platform::SingleInstance guard(name);
        QCOMPARE(guard.take(), platform::SingleInstance::Outcome::Acquired);
        QVERIFY(QFileInfo::exists(userFolder() + name + ".lock"));
        QVERIFY(namesUnder(at("root/usr/bin")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(ProgramFolderTest)
#include "ProgramFolderTest.moc"
