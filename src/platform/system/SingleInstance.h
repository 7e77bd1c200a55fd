#pragma once
// The single-instance guard: one named marker, held as exclusive locks on two files, one in the user's runtime
// folder and one in the program folder. The one in the program folder keeps two copies off one data folder
// whatever their environments say; the runtime one keeps one copy per user. Taking the locks and learning
// whether another process holds them is one atomic step each, and the operating system releases them when
// the process ends, however it ends. Where the program folder cannot be written and holds no marker file (a
// read-only medium), the runtime marker guards alone: copies that cannot write cannot lose each other's changes.
#include <QString>

namespace platform {

class SingleInstance {
public:
    enum class Outcome { Acquired, HeldByAnother, Unavailable };

    // The program folder defaults to the program's own (platform::ProgramFolder).
    explicit SingleInstance(const QString &name, const QString &programFolder = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Acquired when this process now holds the marker; HeldByAnother when another running process holds it;
    // Unavailable when a lock file cannot be opened at all (errorText() says why).
    Outcome take();
    bool acquire() { return take() == Outcome::Acquired; }
    QString errorText() const { return m_error; }

private:
    Outcome lock(const QString &path, int &fd);
    Outcome lockFolderMarker();
    void release();

    QString m_userLock;
    QString m_folderLock;
    int m_userFd = -1;
    int m_folderFd = -1;
    QString m_error;
    int m_errno = 0; // of the last lock that failed
};

} // namespace platform
