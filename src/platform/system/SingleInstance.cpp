/*
 * Takes the single-instance marker by locking two files with flock in turn: first the per-user
 * file in the runtime folder, then the one in the program folder. If either fails, both are
 * released, so the object holds both locks or neither. Each lock lives in an open descriptor until
 * release or the destructor closes it. lock records errno and a two-line text (native path, system
 * message) for errorText(). The folder lock is waived when its file is missing and the folder
 * cannot be written.
 */
#include "platform/system/SingleInstance.h"

#include "platform/system/ProgramServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

SingleInstance::SingleInstance(const QString &name, const QString &programFolder)
{
    // When no runtime folder is known, the temporary folder is used. The user id in the name, as
    // in "name-1000.lock", keeps the markers of different users apart there.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    m_userLock = runtime + QStringLiteral("/%1-%2.lock").arg(name).arg(getuid());
    // An empty programFolder means the program's own folder. A trailing slash is added so that the
    // folder and the file name never run together.
    QString folder = programFolder.isEmpty() ? ProgramFolder() : programFolder;
    if (!folder.endsWith('/'))
        folder += '/';
    m_folderLock = folder + name + ".lock";
}

SingleInstance::~SingleInstance()
{
    release();
}

void SingleInstance::release()
{
    for (int *fd : {&m_userFd, &m_folderFd})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
}

SingleInstance::Outcome SingleInstance::lock(const QString &path, int &fd)
{
    // Captures errno at once, before a later call such as close can change it.
    const auto failed = [&](Outcome outcome) {
        m_errno = errno;
        m_error = QDir::toNativeSeparators(path) + "\n" + QString::fromLocal8Bit(std::strerror(m_errno));
        return outcome;
    };
    // Read access is enough for a lock, so a marker file made by one user can be locked by another.
    int opened = -1;
    // Opening an existing file writes nothing, so a test's write refusal applies only when the
    // file would be created; that refusal is reported as EROFS, a read-only disk. O_NOFOLLOW
    // refuses a symbolic link as the lock file.
    if (!QFileInfo::exists(path) && FileWriteRefused(path))
        errno = EROFS;
    else
        opened = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (opened < 0)
        return failed(Outcome::Unavailable);
    // LOCK_NB makes flock answer at once. EWOULDBLOCK means another open file holds the lock; any
    // other failure makes the marker unavailable. errno is read before close.
    if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
        const Outcome outcome = failed(errno == EWOULDBLOCK ? Outcome::HeldByAnother : Outcome::Unavailable);
        ::close(opened);
        return outcome;
    }
    // The descriptor stays open: closing it would drop the lock.
    fd = opened;
    return Outcome::Acquired;
}

SingleInstance::Outcome SingleInstance::lockFolderMarker()
{
    // Checked before locking, because the O_CREAT open would create the file. A dangling symbolic
    // link counts as present, so it is not waived.
    const bool missing = !QFileInfo::exists(m_folderLock) && !QFileInfo(m_folderLock).isSymLink();
    const Outcome outcome = lock(m_folderLock, m_folderFd);
    const bool folderUnwritable = m_errno == EROFS || m_errno == EACCES || m_errno == EPERM;
    // The marker is missing and the folder is unwritable, so the runtime lock guards alone and
    // m_folderFd stays -1. Because of that, the next take() starts over.
    if (outcome == Outcome::Unavailable && missing && folderUnwritable) {
        m_error.clear();
        return Outcome::Acquired;
    }
    return outcome;
}

SingleInstance::Outcome SingleInstance::take()
{
    // Both locks held: nothing to do. Any half-held state is dropped before both locks are taken
    // again.
    if (m_userFd >= 0 && m_folderFd >= 0)
        return Outcome::Acquired;
    release();
    m_error.clear();
    Outcome outcome = lock(m_userLock, m_userFd);
    if (outcome == Outcome::Acquired)
        outcome = lockFolderMarker();
    // If either lock fails, the other is released too, so a folder marker held by another process
    // does not leave the user lock held.
    if (outcome != Outcome::Acquired)
        release();
    return outcome;
}

} // namespace platform
