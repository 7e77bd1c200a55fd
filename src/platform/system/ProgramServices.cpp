#include "platform/system/ProgramServices.h"

#include <QCoreApplication>
#include <QFile>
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

QString ProgramFolder()
{
    return RunDirectory();
}

QString DataFolder()
{
    return RunDirectory() + QStringLiteral("data/");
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
