/*
 * Backs up the data set by copying its files into a staging folder beside the program and packing
 * that folder into an archive. One process-wide flag lets only one backup or restore use the
 * staging folder at a time. RunBackup claims the flag through a StagingFolderUse, refuses an
 * archive path inside the staging or data folder, runs the copy-and-pack steps, and removes the
 * staging folder after success or failure. InFolder compares paths with links resolved, so a path
 * that reaches a folder through a link is still caught.
 */
#include "maintenance/BackupSet.h"

#include "dataset/DataSet.h"
#include "maintenance/FileSteps.h"
#include "maintenance/FolderArchive.h"
#include "maintenance/OfficeDataSet.h"
#include "platform/store/api/RecordStore.h"

#include <QDir>
#include <QFileInfo>

namespace maintenance {
namespace {

// The first StagingFolderUse sets this flag, and only that same object clears it in its
// destructor.
bool g_stagingInUse = false;

} // namespace

QString StagingFolder(const QString &programFolder)
{
    return programFolder + "bak";
}

namespace {

// The path with its folder's links resolved, as far as that folder exists.
QString resolved(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    // When the folder does not exist, canonicalFilePath returns empty, so the cleaned absolute
    // path is used instead.
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + '/' + info.fileName();
}

} // namespace

bool InFolder(const QString &path, const QString &folder)
{
    QString container = QFileInfo(folder).canonicalFilePath();
    if (container.isEmpty())
        container = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString file = resolved(path);
    // The trailing "/" keeps "/data2/x" from counting as inside "/data", and the equality test
    // covers the folder itself.
    return file == container || file.startsWith(container + '/');
}

bool StagingFolderBusy()
{
    return g_stagingInUse;
}

// m_acquired is captured before the flag is set, so a second object made while the first still
// lives gets false and leaves the flag alone when it is destroyed.
StagingFolderUse::StagingFolderUse() : m_acquired(!g_stagingInUse)
{
    g_stagingInUse = true;
}

StagingFolderUse::~StagingFolderUse()
{
    if (m_acquired)
        g_stagingInUse = false;
}

namespace {

// What failed, why, and what to do, as one text for the operator.
QString told(const QString &failed, const QString &folder, const QString &advice)
{
    const QString cause = FailureCause(folder);
    // The "原因：" part is added only when FailureCause has a cause for the folder.
    return failed + (cause.isEmpty() ? QString() : QStringLiteral("原因：") + cause + QStringLiteral("。")) + '\n' +
           advice;
}

QString backUpThroughStaging(const QString &staging, const QString &dataFolder, const QString &archivePath,
                             const PercentDone &progress)
{
    const QString checkProgramFolder =
        QStringLiteral("请确认程序所在的文件夹可以写入、磁盘有空余的空间，然后重新备份。");
    // What an earlier run left there (even read-only) is the program's own, and must not mix with this backup.
    if (!RemoveTree(staging))
        return told(QStringLiteral("清空暂存文件夹") + staging.toUpper() + QStringLiteral("失败！"), staging,
                    checkProgramFolder);
    if (!CreateFolder(staging))
        return told(QStringLiteral("创建文件夹") + staging.toUpper() + QStringLiteral("失败！"),
                    QFileInfo(staging).path(), checkProgramFolder);
    const bool office = platform::RecordStore::instance().InOfficeMode();
    if (office) {
        // The office copy's own percentage is scaled into 0 to 10, so 55 reports 5.
        if (QString failure = CopyOfficeDataTo(staging, [&](int percent) { progress(percent / 10); });
            !failure.isEmpty())
            return failure;
    }
    for (const QString &name : dataset::BackupSetFiles()) {
        const QString source = dataFolder + name;
        // Files missing from the data folder are skipped rather than treated as errors.
        if ((office && dataset::ServerKeptFiles().contains(name)) || !QFileInfo::exists(source))
            continue;
        if (!CopyFile(source, staging + "/" + name, false))
            return told(QStringLiteral("复制文件") + source.toUpper() + QStringLiteral("失败！"), staging,
                        checkProgramFolder);
    }
    progress(10);
    const QString packed = PackFolder(staging, archivePath, true, [&](qint64 done, qint64 total) {
        // Packing fills 10 to 100 percent: 50 of 200 bytes done gives 10 + 22 = 32. When total is
        // 0, it jumps straight to 100.
        progress(10 + int(total > 0 ? 90 * done / total : 90));
    });
    if (!packed.isEmpty())
        return told(packed, QFileInfo(archivePath).path(),
                    QStringLiteral("请换一个有足够空余空间、可以写入的位置（例如另一个磁盘或U盘）保存备份文件，"
                                   "然后重新备份。"));
    progress(100);
    return {};
}

} // namespace

QString RunBackup(const QString &programFolder, const QString &dataFolder, const QString &archivePath,
                  const PercentDone &progress)
{
    const StagingFolderUse use;
    if (!use.acquired())
        return QStringLiteral("另一项数据备份或恢复正在进行。");
    const QString staging = StagingFolder(programFolder);
    // This check is repeated here, not only in the window, so every caller of RunBackup is covered
    // before the staging folder is emptied.
    if (InFolder(archivePath, staging) || InFolder(archivePath, dataFolder))
        return QStringLiteral("备份文件不能放在文件夹") + staging + QStringLiteral("或") + dataFolder +
               QStringLiteral("中。");
    NoteFailureCause(0);
    const QString failure = backUpThroughStaging(staging, dataFolder, archivePath, progress);
    // The staging copy holds the whole data set, password hashes included: it never stays, whatever happened.
    RemoveTree(staging);
    return failure;
}

} // namespace maintenance
