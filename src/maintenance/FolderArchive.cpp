// Packing a folder tree into an archive, and creating folder paths.
#include "maintenance/FolderArchive.h"

#include "maintenance/ArchiveFormat.h"
#include "maintenance/ArchiveMessages.h"
#include "maintenance/FileSteps.h"
#include "maintenance/ZstdFrames.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <dirent.h>

namespace maintenance {

using archive::AlreadyExists;
using archive::Entry;
using archive::StepFailed;

namespace {

// The first name in the folder that has no text form (not valid UTF-8): such a file could be neither read by
// its listed name nor named in the archive. Empty when there is none.
QString nameWithoutTextForm(const QString &folder)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return {};
    QString found;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        if (QFile::encodeName(QFile::decodeName(raw)) != raw) {
            found = QFile::decodeName(raw);
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// Lists the files below folder, depth first: the folder's own files, then each sub-folder's tree. Sub-folders
// named with a leading "." and links to folders are left out. Empty text, or what stopped the listing.
QString collectFiles(QString folder, QStringList &paths)
{
    if (!folder.endsWith('/'))
        folder += '/';
    const QDir dir(folder);
    if (!QFileInfo(folder).isDir() || !dir.isReadable())
        return StepFailed("读取文件夹", folder);
    if (const QString name = nameWithoutTextForm(folder); !name.isEmpty())
        return StepFailed("读取文件", folder + name) +
               QStringLiteral("这个名字不是有效的UTF-8文字，无法存入备份文件。");
    for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted))
        paths.append(folder + file);
    const auto subFolders = QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    for (const QString &sub : dir.entryList(subFolders, QDir::Unsorted))
        if (!sub.startsWith('.'))
            if (QString failure = collectFiles(folder + sub, paths); !failure.isEmpty())
                return failure;
    return {};
}

// Names are relative to the source folder itself when its text ends with "/", else to its parent.
qsizetype prefixLength(const QString &sourceFolder)
{
    return sourceFolder.endsWith('/') ? sourceFolder.size() : sourceFolder.lastIndexOf('/') + 1;
}

// The archive's entries for the listed files, or a message when a file's name cannot be kept in an archive.
QString describeFiles(const QStringList &paths, qsizetype prefix, QList<Entry> &entries)
{
    for (const QString &path : paths) {
        const QString relative = path.mid(prefix);
        Entry entry{QString(relative).replace('/', '\\'), quint64(QFileInfo(path).size()), 0};
        if (relative.contains('\\') || !archive::IsSafeName(entry.name) || archive::NameBytes(entry.name).isEmpty())
            return QStringLiteral("文件名") + path + QStringLiteral("不能存入备份文件！");
        entries.append(entry);
    }
    return {};
}

QString writeContents(QSaveFile &file, const QStringList &paths, QList<Entry> &entries, const ArchiveProgress &progress)
{
    const QString writeFailed = StepFailed("写出文件", file.fileName());
    qint64 total = 0, done = 0;
    for (const Entry &entry : entries)
        total += qint64(entry.size);
    if (progress)
        progress(0, total);
    const auto advanced = [&](qint64 bytes) {
        done += bytes;
        if (progress)
            progress(done, total);
    };
    archive::FrameWriter writer;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        QFile source(paths[i]);
        if (!source.open(QIODevice::ReadOnly)) {
            NoteFailureCause(errno);
            return StepFailed("读取文件", paths[i]);
        }
        switch (writer.write(source, entries[i].size, file, entries[i].storedSize, advanced)) {
        case archive::FrameResult::Done:
            break;
        case archive::FrameResult::WriteFailed:
            NoteFailureCause(errno);
            return writeFailed;
        default:
            return StepFailed("读取文件", paths[i]);
        }
    }
    return {};
}

QString writeArchive(const QString &archivePath, const QStringList &paths, QList<Entry> &entries,
                     const ArchiveProgress &progress)
{
    QSaveFile file(archivePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        NoteFailureCause(errno);
        return StepFailed("创建文件", archivePath);
    }
    const QString writeFailed = StepFailed("写出文件", archivePath);
    const QByteArray draft = archive::EncodeHead(entries); // the stored sizes are filled in once known
    if (file.write(draft) != draft.size()) {
        NoteFailureCause(errno);
        return writeFailed;
    }
    if (const QString failure = writeContents(file, paths, entries, progress); !failure.isEmpty())
        return failure;
    const QByteArray head = archive::EncodeHead(entries);
    if (FileStepFails(FileStep::Write, archivePath))
        return writeFailed;
    if (!file.seek(0) || file.write(head) != head.size() || !file.commit()) {
        NoteFailureCause(errno);
        return writeFailed;
    }
    SyncFolder(QFileInfo(archivePath).absolutePath());
    return {};
}

} // namespace

QString PackFolder(const QString &sourceFolder, const QString &archivePath, bool overwrite,
                   const ArchiveProgress &progress)
{
    if (QFileInfo::exists(archivePath) && !overwrite)
        return AlreadyExists(archivePath);
    QStringList paths;
    if (const QString failure = collectFiles(sourceFolder, paths); !failure.isEmpty())
        return failure;
    QList<Entry> entries;
    if (const QString failure = describeFiles(paths, prefixLength(sourceFolder), entries); !failure.isEmpty())
        return failure;
    const QString folder = archivePath.left(archivePath.lastIndexOf('/'));
    if (!folder.isEmpty() && !QFileInfo(folder).isDir() && !MakeFolderPath(folder))
        return StepFailed("创建文件夹", folder);
    return writeArchive(archivePath, paths, entries, progress);
}

bool MakeFolderPath(const QString &folderPath)
{
    QString path = folderPath;
    if (path.endsWith('/'))
        path.chop(1);
    const QStringList levels = path.split('/');
    QString folder = levels.first();
    for (qsizetype i = 1; i < levels.size(); ++i) {
        folder += '/' + levels[i];
        if (!QFileInfo(folder).isDir() && !CreateFolder(folder))
            return false;
    }
    return true;
}

} // namespace maintenance
