#include "platform/system/ProgramServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

QString &runDirectoryOverride()
{
    static QString folder;
    return folder;
}
std::function<QDateTime()> &clockOverride()
{
    static std::function<QDateTime()> clock;
    return clock;
}
std::vector<std::function<void()>> &endSteps()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}

std::function<void(int)> &enderOverride()
{
    static std::function<void(int)> ender;
    return ender;
}
std::function<bool(const QString &)> &writeFailure()
{
    static std::function<bool(const QString &)> fail;
    return fail;
}

// $XDG_DATA_HOME, or ~/.local/share when it is unset or not an absolute path, with "/" at the end.
QString UserDataHome()
{
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    const QString home =
        QDir::isAbsolutePath(configured) ? configured : QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(home) + '/';
}

// Makes the folder and the missing ones above it; those it makes are for the user alone.
bool MakePrivateFolder(const QString &folder)
{
    const QString path = QDir::cleanPath(folder);
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).path();
    if (parent == path || !MakePrivateFolder(parent))
        return false;
    return QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) || QFileInfo(path).isDir();
}

// Copies each file of the source folder that the target folder lacks; a name already there, whatever it is, is
// left alone.
void CopyMissingFiles(const QString &source, const QString &target)
{
    bool copied = false;
    for (const QFileInfo &file : QDir(source).entryInfoList(QDir::Files)) {
        const QString copy = target + file.fileName();
        if (QFileInfo::exists(copy) || QFileInfo(copy).isSymLink())
            continue;
        QFile original(file.filePath());
        copied = (original.open(QIODevice::ReadOnly) && WriteWholeFile(copy, original.readAll())) || copied;
    }
    if (copied)
        SyncFolder(target);
}

} // namespace

QString RunDirectory()
{
    QString folder = runDirectoryOverride();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    return folder.endsWith('/') ? folder : folder + '/';
}

void SetRunDirectory(const QString &folder)
{
    runDirectoryOverride() = folder;
}

bool RunsFromPackage()
{
    const QString run = RunDirectory();
    return QDir(run).dirName() == QLatin1String("bin") && !QFileInfo::exists(run + QStringLiteral("data")) &&
           QFileInfo(run + QStringLiteral("../share/tallyfern")).isDir();
}

QString InstalledFilesFolder()
{
    const QString run = RunDirectory();
    return RunsFromPackage() ? QDir::cleanPath(run + QStringLiteral("../share/tallyfern")) + '/' : run;
}

QString ProgramFolder()
{
    return RunsFromPackage() ? UserDataHome() + QStringLiteral("Tallyfern/") : RunDirectory();
}

QString DataFolder()
{
    return ProgramFolder() + QStringLiteral("data/");
}

bool MakeProgramFolder()
{
    return !RunsFromPackage() || MakePrivateFolder(ProgramFolder());
}

QString PrepareProgramFolder()
{
    if (!RunsFromPackage())
        return {};
    const QString folder = ProgramFolder();
    if (!MakePrivateFolder(folder) || !MakePrivateFolder(DataFolder()))
        return QStringLiteral("无法建立程序文件夹：%1").arg(QDir::toNativeSeparators(folder));
    CopyMissingFiles(InstalledFilesFolder() + QStringLiteral("data/"), DataFolder());
    return {};
}

QDateTime Now()
{
    return clockOverride() ? clockOverride()() : QDateTime::currentDateTime();
}

void SetClock(std::function<QDateTime()> clock)
{
    clockOverride() = std::move(clock);
}

void EndProgram(int code)
{
    if (enderOverride()) {
        enderOverride()(code);
        return;
    }
    // Every table change is already committed; closing the tables releases their files cleanly.
    for (const auto &step : endSteps())
        step();
    std::fflush(nullptr);
    std::_Exit(code);
}

void AtProgramEnd(std::function<void()> step)
{
    endSteps().push_back(std::move(step));
}

void SetProgramEnder(std::function<void(int)> ender)
{
    enderOverride() = std::move(ender);
}

bool WriteWholeFile(const QString &path, const QByteArray &content)
{
    if (FileWriteRefused(path))
        return false;
    // Unbuffered, so that a write the disk refuses fails here: a buffered write would fail only inside
    // commit(), which then still puts the short file in place. The sync makes the disk report late failures.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(content) != content.size() || ::fsync(file.handle()) != 0) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool SyncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return synced;
}

void SetFileWriteFailure(std::function<bool(const QString &path)> shouldFail)
{
    writeFailure() = std::move(shouldFail);
}

bool FileWriteRefused(const QString &path)
{
    return writeFailure() && writeFailure()(path);
}

} // namespace platform
