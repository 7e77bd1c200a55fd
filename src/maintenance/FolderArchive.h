#pragma once
// The folder archive: a whole folder tree as one file (format: FolderArchive.md beside this file). Backup packs
// its staging folder with it and restore unpacks it. Paths use "/"; names inside the archive use "\".
//
// PackFolder and UnpackArchive answer with the empty text on success, else with one Chinese message that names
// the failing step and path. Both hold one file at a time, in pieces, so memory does not grow with the data.
#include <QString>

#include <functional>

namespace maintenance {

// Reports the bytes of file content packed or unpacked so far, and in all.
using ArchiveProgress = std::function<void(qint64 done, qint64 total)>;

// Packs the files below sourceFolder. Names are relative to sourceFolder itself when its text ends with "/",
// else relative to its parent (so each begins with the folder's own name). Within a folder its files come
// first, then each sub-folder's tree; sub-folders whose name begins with "." are left out. The archive is
// written under a temporary name and renamed into place when complete: a failure leaves no partial archive,
// and an older archive of that name survives it. A file that cannot be read, or whose name is not valid UTF-8,
// fails the whole call.
QString PackFolder(const QString &sourceFolder, const QString &archivePath, bool overwrite,
                   const ArchiveProgress &progress = {});

// Unpacks the archive below targetFolder, creating sub-folders as needed. The whole archive is checked
// (structure, names, sizes, checksums) and unpacked into a scratch folder on the target's disk before a file is
// put in place; a failing archive changes nothing, and should putting the files in place fail part way, those
// already moved are taken back and the files they replaced return. An existing file of an entry's name fails
// the unpacking when overwrite is false, and is replaced, even when read-only, when it is true.
QString UnpackArchive(const QString &archivePath, const QString &targetFolder, bool overwrite,
                      const ArchiveProgress &progress = {});

// Creates every missing folder level of the path; the first level is taken as it is. True when all exist.
bool MakeFolderPath(const QString &folderPath);

} // namespace maintenance
