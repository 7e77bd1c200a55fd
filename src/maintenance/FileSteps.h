#pragma once
// The file operations of backup, restore and the folder archive, each of which a test can make fail as a full
// or read-only disk would (tests run as root, so permissions cannot make them fail). Paths use "/".
#include "platform/system/ProgramServices.h"

#include <QString>

#include <cerrno>
#include <functional>

class QFileDevice;

namespace maintenance {

enum class FileStep {
    CreateFolder, // path: the folder
    Copy,         // path: the source file
    Move,         // path: the source file
    Write,        // path: the file written (an archive, or an unpacked file at its final place)
    Remove,       // path: the file or folder removed
};

// A test makes chosen steps fail, each as the system error given (a full disk unless told); empty restores the
// real behaviour.
void SetFileStepFailure(std::function<bool(FileStep step, const QString &path)> shouldFail, int error = ENOSPC);
bool FileStepFails(FileStep step, const QString &path);

// Why a file operation failed, as the operator is told it: the cause that the last failing step of this thread
// noted, or, where none was noted, what can be seen of the folder the operation wrote into; empty when neither
// tells anything.
void NoteFailureCause(int error); // errno of a failed call; 0 forgets the cause noted before
QString FailureCause(const QString &folder);

// Creates one folder level.
bool CreateFolder(const QString &path);
// Copies a file's content into a new file (replacing one in the way). With durable, the copy is on the disk
// when the call returns. The copy is taken by the kernel where it can, so no content passes through memory.
bool CopyFile(const QString &from, const QString &to, bool durable);
// Renames a file, replacing a file in the way; fails across file systems.
bool MoveFile(const QString &from, const QString &to);
// Removes a folder with everything in it; true when nothing is left at the path.
bool RemoveTree(const QString &path);
// Starts writing a file's new content to the disk while more is being written, a few megabytes at a time, so
// that the sync at its end has little left to wait for.
class WriteBehind {
public:
    explicit WriteBehind(QFileDevice &file); // from the file's position on
    void written();                          // call after writing to the file
private:
    QFileDevice &m_file;
    qint64 m_started;
};

// Forces a written file, or the names in a folder, onto the disk.
bool SyncToDisk(QFileDevice &file);
using platform::SyncFolder;

} // namespace maintenance
