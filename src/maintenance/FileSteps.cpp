/*
 * Wraps the POSIX calls that backup and restore use for files, each behind a test hook that can
 * fail a chosen step with a chosen errno. Every failure notes its errno in a per-thread cause
 * through NoteFailureCause, and FailureCause turns that cause into the operator's message, falling
 * back to inspecting the target folder. Copying prefers copy_file_range and falls back to a
 * buffered loop, while removal walks raw byte names with lstat and readdir. WriteBehind and
 * SyncToDisk push written data onto the disk.
 */
#include "maintenance/FileSteps.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace maintenance {
namespace {

// A function-local static, so the hook exists before its first use from any other file; empty
// means no step fails.
std::function<bool(FileStep, const QString &)> &stepFailure()
{
    static std::function<bool(FileStep, const QString &)> fail;
    return fail;
}
// The errno noted for a step the hook fails; it is set together with the hook.
int g_stepFailureError = ENOSPC;
// Per thread, so one thread's failure never shows in another's message; 0 means no cause was
// noted.
thread_local int t_lastError = 0;

// Notes errno of a call that just failed and answers false, so that failure paths read "return failedCall();".
bool failedCall()
{
    NoteFailureCause(errno);
    return false;
}

// Several codes share one text, for example ENOSPC and EDQUOT; any other code shows its number and
// the system's text.
QString causeOf(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间已满");
    case EROFS:
        return QStringLiteral("磁盘是只读的（例如写保护的U盘或光盘）");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入这个位置的权限");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("路径中的文件夹不存在");
    case ENAMETOOLONG:
        return QStringLiteral("路径或文件名太长");
    case EISDIR:
        return QStringLiteral("那里已有一个同名的文件夹");
    case EEXIST:
        return QStringLiteral("那里已有一个同名的文件");
    case EIO:
        return QStringLiteral("读写磁盘时出错，磁盘可能已损坏或已被拔出");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正被别的程序使用");
    default:
        return QStringLiteral("系统错误%1（%2）").arg(error).arg(QString::fromLocal8Bit(::strerror(error)));
    }
}

// Closes a file descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    // Reports the result that the destructor would discard. m_fd is set to -1 first, so the
    // destructor never closes the descriptor a second time, even when this close fails.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Codes for which copy_file_range cannot serve this pair of files, such as EXDEV across file
// systems; they switch to the buffer instead of failing.
bool kernelCannotCopy(int error)
{
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP || error == EBADF;
}

// Copies size bytes from the current position of in to out: in the kernel where the file systems allow it,
// else through a buffer. False also when the source ends early.
bool copyBytes(int in, int out, off_t size)
{
    bool inKernel = true;
    QByteArray buffer;
    while (size > 0) {
        ssize_t n;
        if (inKernel) {
            // With null offsets both descriptors' own positions advance, so the buffered loop
            // resumes exactly where the kernel stopped.
            n = ::copy_file_range(in, nullptr, out, nullptr, size_t(size), 0);
            if (n < 0 && kernelCannotCopy(errno)) {
                inKernel = false;
                continue;
            }
        } else {
            if (buffer.isEmpty())
                buffer.resize(1 << 20);
            // Reads at most 1 MiB at a time; a 2.5 MiB file goes as 1, 1 and 0.5 MiB.
            n = ::read(in, buffer.data(), size_t(qMin<off_t>(size, buffer.size())));
            // A short write fails the copy and is not retried.
            if (n > 0 && ::write(out, buffer.constData(), size_t(n)) != n)
                return false;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // n == 0 means the source ended before size bytes.
        if (n <= 0)
            return false;
        size -= n;
    }
    return true;
}

// Removes a file, a link (not what it points to) or a folder with everything in it, by the names as the disk
// holds them (so also names that are not valid text). A folder left read-only, by an earlier run or by hand, is
// made writable first: the program's own work folders must not stay because of it.
bool removeEntry(const QByteArray &path)
{
    struct stat entry {};
    // lstat, so a link is removed itself and not its target; an entry already gone counts as
    // removed.
    if (::lstat(path.constData(), &entry) != 0)
        return errno == ENOENT || failedCall();
    if (!S_ISDIR(entry.st_mode))
        return ::unlink(path.constData()) == 0 || errno == ENOENT || failedCall();
    // Without write and search permission on a folder its entries cannot be unlinked; a failed
    // chmod shows up later at unlink or rmdir.
    if ((entry.st_mode & S_IRWXU) != S_IRWXU)
        ::chmod(path.constData(), entry.st_mode | S_IRWXU);
    // The names are gathered and the stream closed before recursing, so open folder handles do not
    // pile up with depth.
    QList<QByteArray> names;
    if (DIR *folder = ::opendir(path.constData())) {
        while (const dirent *found = ::readdir(folder))
            if (::strcmp(found->d_name, ".") != 0 && ::strcmp(found->d_name, "..") != 0)
                names << QByteArray(found->d_name);
        ::closedir(folder);
    } else {
        return failedCall();
    }
    bool all = true;
    for (const QByteArray &name : names)
        all = removeEntry(path + '/' + name) && all;
    return (::rmdir(path.constData()) == 0 || failedCall()) && all;
}

} // namespace

void SetFileStepFailure(std::function<bool(FileStep, const QString &)> shouldFail, int error)
{
    stepFailure() = std::move(shouldFail);
    g_stepFailureError = error;
}

bool FileStepFails(FileStep step, const QString &path)
{
    if (!stepFailure() || !stepFailure()(step, path))
        return false;
    NoteFailureCause(g_stepFailureError);
    return true;
}

void NoteFailureCause(int error)
{
    t_lastError = error;
}

// A noted cause wins. Otherwise the checks run in order: missing folder, read-only volume, under 1
// MiB free, not writable. Empty when all of them pass.
QString FailureCause(const QString &folder)
{
    if (t_lastError != 0)
        return causeOf(t_lastError);
    const QFileInfo info(folder);
    if (!info.isDir())
        return causeOf(ENOENT);
    const QStorageInfo volume(folder);
    if (volume.isReadOnly())
        return causeOf(EROFS);
    if (volume.bytesAvailable() < (qint64(1) << 20))
        return causeOf(ENOSPC);
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        return causeOf(EACCES);
    return {};
}

bool CreateFolder(const QString &path)
{
    return !FileStepFails(FileStep::CreateFolder, path) &&
           (::mkdir(QFile::encodeName(path).constData(), 0777) == 0 || failedCall());
}

bool CopyFile(const QString &from, const QString &to, bool durable)
{
    if (FileStepFails(FileStep::Copy, from))
        return false;
    Descriptor in(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
    struct stat source {};
    // Covers a failed open or fstat; an opened descriptor is closed by its destructor.
    if (in.get() < 0 || ::fstat(in.get(), &source) != 0)
        return failedCall();
    // Only regular files are copied; anything else is reported as EISDIR.
    if (!S_ISREG(source.st_mode)) {
        NoteFailureCause(EISDIR);
        return false;
    }
    Descriptor out(::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.get() < 0)
        return failedCall();
    const bool copied = copyBytes(in.get(), out.get(), source.st_size) && (!durable || ::fsync(out.get()) == 0);
    // Saved because closing the descriptor can overwrite errno; the cause becomes close's errno
    // only when the copy itself succeeded.
    const int error = errno;
    if (out.close() && copied)
        return true;
    NoteFailureCause(copied ? errno : error);
    // The partial target is removed.
    QFile::remove(to);
    return false;
}

bool MoveFile(const QString &from, const QString &to)
{
    return !FileStepFails(FileStep::Move, from) &&
           (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 || failedCall());
}

bool RemoveTree(const QString &path)
{
    return !FileStepFails(FileStep::Remove, path) && removeEntry(QFile::encodeName(path));
}

WriteBehind::WriteBehind(QFileDevice &file) : m_file(file), m_started(file.pos()) {}

void WriteBehind::written()
{
    // Writeback starts every 8 MiB. With calls at 5 MiB and then 9 MiB, the second call starts 0
    // to 9 MiB and moves m_started to 9 MiB.
    constexpr qint64 kStep = qint64(8) << 20;
    const qint64 end = m_file.pos();
    if (end - m_started < kStep)
        return;
    ::sync_file_range(m_file.handle(), m_started, end - m_started, SYNC_FILE_RANGE_WRITE);
    m_started = end;
}

bool SyncToDisk(QFileDevice &file)
{
    // The flush moves Qt's buffered bytes to the descriptor, without which fsync would miss them.
    return file.flush() && ::fsync(file.handle()) == 0;
}

} // namespace maintenance
