// Unpacking an archive: every entry is decompressed and checked into a scratch folder inside the target first;
// only when the whole archive has proved sound are the files moved to their places.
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

namespace maintenance {

using archive::AlreadyExists;
using archive::Entry;
using archive::FrameResult;
using archive::StepFailed;

namespace {

class Unpacking {
public:
    Unpacking(const QString &archivePath, const QString &target, bool overwrite, const ArchiveProgress &progress)
        : m_archive(archivePath), m_target(target), m_overwrite(overwrite), m_progress(progress)
    {
    }
    QString run();

private:
    QString readArchive();
    QString prepareTarget();
    QString unpackToScratch();
    QString putInPlace(qsizetype index);
    bool makeFolderBelowTarget(const QString &relativeFolder) const;
    QString unreadable() const { return StepFailed("读取文件", m_archive.fileName()); }

    QFile m_archive;
    QString m_target; // ends with "/"
    bool m_overwrite;
    const ArchiveProgress &m_progress;
    QList<Entry> m_entries;
    std::unique_ptr<QTemporaryDir> m_scratch;
    bool m_createdTarget = false;
    QSet<QString> m_folders; // the folders that received a file, synced at the end
};

QString Unpacking::run()
{
    if (QString failure = readArchive(); !failure.isEmpty())
        return failure;
    if (QString failure = prepareTarget(); !failure.isEmpty())
        return failure;
    QString failure = unpackToScratch();
    m_archive.close();
    if (!failure.isEmpty()) {
        m_scratch.reset();
        if (m_createdTarget)
            QDir().rmdir(m_target);
        return failure;
    }
    for (qsizetype i = 0; i < m_entries.size() && failure.isEmpty(); ++i)
        failure = putInPlace(i);
    m_scratch.reset();
    for (const QString &folder : std::as_const(m_folders))
        SyncFolder(folder);
    return failure;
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
    if (total > quint64(QStorageInfo(m_target).bytesAvailable())) {
        if (m_createdTarget)
            QDir().rmdir(m_target);
        return StepFailed("写出文件", m_target) + QStringLiteral("磁盘空间不足。");
    }
    m_scratch = std::make_unique<QTemporaryDir>(m_target + ".unpack-XXXXXX");
    if (!m_scratch->isValid() || FileStepFails(FileStep::CreateFolder, m_scratch->path()))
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
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries[i];
        QFile out(m_scratch->filePath(QString::number(i)));
        const QString writeFailed = StepFailed("写出文件", m_target + QString(entry.name).replace('\\', '/'));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return writeFailed;
        switch (reader.read(m_archive, entry.storedSize, entry.size, out, advanced)) {
        case FrameResult::Done:
            break;
        case FrameResult::WriteFailed:
            return writeFailed;
        default:
            return unreadable();
        }
        if (!SyncToDisk(out))
            return writeFailed;
    }
    return {};
}

// Creates the entry's missing folder levels below the target. A level that is a link, or not a folder, fails:
// a link inside the target must not lead a file out of it.
bool Unpacking::makeFolderBelowTarget(const QString &relativeFolder) const
{
    QString folder = m_target;
    for (const QString &level : relativeFolder.split('/', Qt::SkipEmptyParts)) {
        folder += level;
        const QFileInfo info(folder);
        if (info.isSymLink() || (info.exists() && !info.isDir()) || (!info.exists() && !CreateFolder(folder)))
            return false;
        folder += '/';
    }
    return true;
}

QString Unpacking::putInPlace(qsizetype index)
{
    const QString relative = QString(m_entries[index].name).replace('\\', '/');
    const QString relativeFolder = relative.left(relative.lastIndexOf('/') + 1);
    if (!makeFolderBelowTarget(relativeFolder))
        return StepFailed("创建文件夹", m_target);
    const QString folder = m_target + relativeFolder;
    const QString destination = m_target + relative;
    const QFileInfo existing(destination);
    if (existing.exists() || existing.isSymLink()) {
        if (!m_overwrite)
            return AlreadyExists(destination);
        if (!existing.isSymLink())
            QFile::setPermissions(destination, existing.permissions() | QFile::WriteOwner | QFile::WriteUser);
    }
    if (FileStepFails(FileStep::Write, destination) ||
        !MoveFile(m_scratch->filePath(QString::number(index)), destination))
        return StepFailed("写出文件", destination);
    m_folders.insert(folder);
    return {};
}

} // namespace

QString UnpackArchive(const QString &archivePath, const QString &targetFolder, bool overwrite,
                      const ArchiveProgress &progress)
{
    const QString target = targetFolder.endsWith('/') ? targetFolder : targetFolder + '/';
    return Unpacking(archivePath, target, overwrite, progress).run();
}

} // namespace maintenance
