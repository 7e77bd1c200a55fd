// Unpacking an archive: every entry is decompressed and checked into a scratch folder inside the target, at its
// own name, so that the whole tree is proved on the target's disk first; only then are the files moved to their
// places, and a move that fails takes back every file moved before it.
#include "maintenance/ArchiveFormat.h"
#include "maintenance/ArchiveMessages.h"
#include "maintenance/FileSteps.h"
#include "maintenance/FolderArchive.h"
#include "maintenance/ZstdFrames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace maintenance {

using archive::AlreadyExists;
using archive::Entry;
using archive::FrameResult;
using archive::StepFailed;

namespace {

bool existsOrLink(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

class Unpacking {
public:
    Unpacking(const QString &archivePath, const QString &target, bool overwrite, const ArchiveProgress &progress)
        : m_archive(archivePath), m_target(target), m_overwrite(overwrite), m_progress(progress)
    {
    }
    QString run();

private:
    // A file moved to its place, and where the file it replaced waits until the unpacking has succeeded.
    struct Placed {
        QString destination;
        QString replacedAside; // empty when no file was in the way
    };

    QString readArchive();
    QString prepareTarget();
    QString unpackToScratch();
    QString unpackEntry(archive::FrameReader &reader, const Entry &entry, const std::function<void(qint64)> &advanced);
    QString checkTheWayIsFree() const;
    QString putInPlace(qsizetype index);
    bool makeFolderBelowTarget(const QString &relativeFolder);
    void takeBack();
    void removeTarget();
    QString unreadable() const { return StepFailed("读取文件", m_archive.fileName()); }
    static QString relativePath(const Entry &entry) { return QString(entry.name).replace('\\', '/'); }
    QString unpacked(const Entry &entry) const { return m_scratch->path() + "/t/" + relativePath(entry); }

    QFile m_archive;
    QString m_target; // ends with "/"
    bool m_overwrite;
    const ArchiveProgress &m_progress;
    QList<Entry> m_entries;
    std::unique_ptr<QTemporaryDir> m_scratch;
    bool m_createdTarget = false;
    QStringList m_createdFolders; // below the target, in the order they were made
    QList<Placed> m_placed;
    QSet<QString> m_folders; // the folders that received a file, synced at the end
};

QString Unpacking::run()
{
    if (QString failure = readArchive(); !failure.isEmpty())
        return failure;
    if (QString failure = prepareTarget(); !failure.isEmpty()) {
        removeTarget();
        return failure;
    }
    QString failure = unpackToScratch();
    m_archive.close();
    if (failure.isEmpty())
        failure = checkTheWayIsFree();
    for (qsizetype i = 0; i < m_entries.size() && failure.isEmpty(); ++i)
        failure = putInPlace(i);
    if (!failure.isEmpty())
        takeBack();
    m_scratch.reset();
    if (!failure.isEmpty()) {
        removeTarget();
        return failure;
    }
    for (const QString &folder : std::as_const(m_folders))
        SyncFolder(folder);
    return {};
}

QString Unpacking::readArchive()
{
    if (!m_archive.open(QIODevice::ReadOnly) || !archive::DecodeHead(m_archive, m_entries))
        return unreadable();
    return {};
}

QString Unpacking::prepareTarget()
{
    const QString targetFailed = StepFailed("创建文件夹", m_target);
    m_createdTarget = !QFileInfo(m_target).isDir();
    if (m_createdTarget && !MakeFolderPath(m_target))
        return targetFailed;
    quint64 total = 0;
    for (const Entry &entry : std::as_const(m_entries))
        total += entry.size;
    // Checked before anything is written: a damaged or hostile archive must not fill the disk.
    if (total > quint64(QStorageInfo(m_target).bytesAvailable()))
        return StepFailed("写出文件", m_target) + QStringLiteral("磁盘空间不足。");
    m_scratch = std::make_unique<QTemporaryDir>(m_target + ".unpack-XXXXXX");
    if (!m_scratch->isValid() || FileStepFails(FileStep::CreateFolder, m_scratch->path()) ||
        !QDir().mkdir(m_scratch->path() + "/t") || !QDir().mkdir(m_scratch->path() + "/r"))
        return targetFailed;
    return {};
}

QString Unpacking::unpackToScratch()
{
    qint64 total = 0, done = 0;
    for (const Entry &entry : std::as_const(m_entries))
        total += qint64(entry.size);
    if (m_progress)
        m_progress(0, total);
    const auto advanced = [&](qint64 bytes) {
        done += bytes;
        if (m_progress)
            m_progress(done, total);
    };
    archive::FrameReader reader;
    for (const Entry &entry : std::as_const(m_entries))
        if (QString failure = unpackEntry(reader, entry, advanced); !failure.isEmpty())
            return failure;
    return {};
}

// Writes one entry at its name below the scratch folder: a name that cannot be made on this disk (a level too
// long, a file where another entry needs a folder) fails here, before anything is in place.
QString Unpacking::unpackEntry(archive::FrameReader &reader, const Entry &entry,
                               const std::function<void(qint64)> &advanced)
{
    const QString relative = relativePath(entry);
    const QString writeFailed = StepFailed("写出文件", m_target + relative);
    const QString path = unpacked(entry);
    const QString folder = QFileInfo(path).path();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return StepFailed("创建文件夹", m_target + relative.left(relative.lastIndexOf('/')));
    QFile out(path);
    if (existsOrLink(path) || !out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return writeFailed;
    switch (reader.read(m_archive, entry.storedSize, entry.size, out, advanced)) {
    case FrameResult::Done:
        break;
    case FrameResult::WriteFailed:
        return writeFailed;
    default:
        return unreadable();
    }
    return SyncToDisk(out) ? QString() : writeFailed;
}

// Everything that would stop a file from being moved to its place and can be seen beforehand: an existing file
// when overwriting is not allowed, a folder where a file goes, a file or a link where a folder goes.
QString Unpacking::checkTheWayIsFree() const
{
    for (const Entry &entry : m_entries) {
        const QString relative = relativePath(entry);
        QString folder = m_target;
        const QStringList levels = relative.split('/');
        for (qsizetype i = 0; i + 1 < levels.size(); ++i) {
            folder += levels[i];
            const QFileInfo info(folder);
            if (info.isSymLink() || (info.exists() && !info.isDir()))
                return StepFailed("创建文件夹", m_target);
            folder += '/';
        }
        const QString destination = m_target + relative;
        const QFileInfo existing(destination);
        if (existing.isDir() && !existing.isSymLink())
            return StepFailed("写出文件", destination);
        if (existsOrLink(destination) && !m_overwrite)
            return AlreadyExists(destination);
    }
    return {};
}

// Creates the entry's missing folder levels below the target. A level that is a link, or not a folder, fails:
// a link inside the target must not lead a file out of it.
bool Unpacking::makeFolderBelowTarget(const QString &relativeFolder)
{
    QString folder = m_target;
    for (const QString &level : relativeFolder.split('/', Qt::SkipEmptyParts)) {
        folder += level;
        const QFileInfo info(folder);
        if (info.isSymLink() || (info.exists() && !info.isDir()))
            return false;
        if (!info.exists()) {
            if (!CreateFolder(folder))
                return false;
            m_createdFolders << folder;
        }
        folder += '/';
    }
    return true;
}

QString Unpacking::putInPlace(qsizetype index)
{
    const Entry &entry = m_entries[index];
    const QString relative = relativePath(entry);
    if (!makeFolderBelowTarget(relative.left(relative.lastIndexOf('/') + 1)))
        return StepFailed("创建文件夹", m_target);
    const QString destination = m_target + relative;
    const QString writeFailed = StepFailed("写出文件", destination);
    if (FileStepFails(FileStep::Write, destination))
        return writeFailed;
    Placed placed{destination, {}};
    if (existsOrLink(destination)) {
        placed.replacedAside = m_scratch->path() + "/r/" + QString::number(index);
        if (!MoveFile(destination, placed.replacedAside))
            return writeFailed;
        m_placed.append(placed); // so that a failure of the next move brings the old file back
    }
    if (!MoveFile(unpacked(entry), destination))
        return writeFailed;
    if (placed.replacedAside.isEmpty())
        m_placed.append(placed);
    m_folders.insert(QFileInfo(destination).path());
    return {};
}

// Undoes the moves of a failed unpacking, last first: each new file goes, the file it replaced comes back, and
// the folders made for them are removed.
void Unpacking::takeBack()
{
    std::for_each(m_placed.rbegin(), m_placed.rend(), [](const Placed &placed) {
        if (placed.replacedAside.isEmpty() || !existsOrLink(placed.replacedAside))
            QFile::remove(placed.destination);
        else
            MoveFile(placed.replacedAside, placed.destination);
        SyncFolder(QFileInfo(placed.destination).path());
    });
    std::for_each(m_createdFolders.rbegin(), m_createdFolders.rend(),
                  [](const QString &folder) { QDir().rmdir(folder); });
    m_placed.clear();
    m_createdFolders.clear();
}

void Unpacking::removeTarget()
{
    m_scratch.reset();
    if (m_createdTarget)
        QDir().rmdir(m_target);
}

} // namespace

QString UnpackArchive(const QString &archivePath, const QString &targetFolder, bool overwrite,
                      const ArchiveProgress &progress)
{
    const QString target = targetFolder.endsWith('/') ? targetFolder : targetFolder + '/';
    return Unpacking(archivePath, target, overwrite, progress).run();
}

} // namespace maintenance
