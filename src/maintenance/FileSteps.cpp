#include "maintenance/FileSteps.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace maintenance {
namespace {

std::function<bool(FileStep, const QString &)> &stepFailure()
{
    static std::function<bool(FileStep, const QString &)> fail;
    return fail;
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
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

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
            n = ::copy_file_range(in, nullptr, out, nullptr, size_t(size), 0);
            if (n < 0 && kernelCannotCopy(errno)) {
                inKernel = false;
                continue;
            }
        } else {
            if (buffer.isEmpty())
                buffer.resize(1 << 20);
            n = ::read(in, buffer.data(), size_t(qMin<off_t>(size, buffer.size())));
            if (n > 0 && ::write(out, buffer.constData(), size_t(n)) != n)
                return false;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        size -= n;
    }
    return true;
}

} // namespace

void SetFileStepFailure(std::function<bool(FileStep, const QString &)> shouldFail)
{
    stepFailure() = std::move(shouldFail);
}

bool FileStepFails(FileStep step, const QString &path)
{
    return stepFailure() && stepFailure()(step, path);
}

bool CreateFolder(const QString &path)
{
    return !FileStepFails(FileStep::CreateFolder, path) && QDir().mkdir(path);
}

bool CopyFile(const QString &from, const QString &to, bool durable)
{
    if (FileStepFails(FileStep::Copy, from))
        return false;
    Descriptor in(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
    struct stat source {};
    if (in.get() < 0 || ::fstat(in.get(), &source) != 0 || !S_ISREG(source.st_mode))
        return false;
    Descriptor out(::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.get() < 0)
        return false;
    const bool copied = copyBytes(in.get(), out.get(), source.st_size) && (!durable || ::fsync(out.get()) == 0);
    if (out.close() && copied)
        return true;
    QFile::remove(to);
    return false;
}

bool MoveFile(const QString &from, const QString &to)
{
    return !FileStepFails(FileStep::Move, from) &&
           ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool RemoveTree(const QString &path)
{
    if (FileStepFails(FileStep::Remove, path))
        return false;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

WriteBehind::WriteBehind(QFileDevice &file) : m_file(file), m_started(file.pos()) {}

void WriteBehind::written()
{
    constexpr qint64 kStep = qint64(8) << 20;
    const qint64 end = m_file.pos();
    if (end - m_started < kStep)
        return;
    ::sync_file_range(m_file.handle(), m_started, end - m_started, SYNC_FILE_RANGE_WRITE);
    m_started = end;
}

bool SyncToDisk(QFileDevice &file)
{
    return file.flush() && ::fsync(file.handle()) == 0;
}

bool SyncFolder(const QString &folder)
{
    Descriptor fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

} // namespace maintenance
