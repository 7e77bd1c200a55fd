#include "maintenance/BackupSet.h"

#include "maintenance/FileSteps.h"
#include "maintenance/FolderArchive.h"

#include <QDir>
#include <QFileInfo>

namespace maintenance {
namespace {

bool g_stagingInUse = false;

const QStringList kMusic = {"51.mid",  "53.mid",  "124.mid", "359.mid", "501.mid",
                            "513.mid", "524.mid", "709.mid", "716.mid", "75.mid"};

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
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + '/' + info.fileName();
}

} // namespace

bool InFolder(const QString &path, const QString &folder)
{
    QString container = QFileInfo(folder).canonicalFilePath();
    if (container.isEmpty())
        container = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString file = resolved(path);
    return file == container || file.startsWith(container + '/');
}

const QStringList &BackupSetFiles()
{
    static const QStringList files =
        QStringList{"khb.edb", "qyb.edb", "yhb.edb", "khda.ini", "dadyk.grd", "ddzldy.grd", "khb.edt", "bqdy.grd"} +
        kMusic;
    return files;
}

const QStringList &RestoreCopyOrder()
{
    static const QStringList files = {"khb.edb",    "khb.edt",  "qyb.edb", "yhb.edb", "khda.ini", "dadyk.grd",
                                      "ddzldy.grd", "bqdy.grd", "51.mid",  "53.mid",  "75.mid",   "124.mid",
                                      "359.mid",    "501.mid",  "513.mid", "524.mid", "709.mid",  "716.mid"};
    return files;
}

bool StagingFolderBusy()
{
    return g_stagingInUse;
}

StagingFolderUse::StagingFolderUse() : m_acquired(!g_stagingInUse)
{
    g_stagingInUse = true;
}

StagingFolderUse::~StagingFolderUse()
{
    if (m_acquired)
        g_stagingInUse = false;
}

QString RunBackup(const QString &programFolder, const QString &dataFolder, const QString &archivePath,
                  const PercentDone &progress)
{
    const StagingFolderUse use;
    if (!use.acquired())
        return QStringLiteral("另一项数据备份或恢复正在进行。");
    const QString staging = StagingFolder(programFolder);
    if (InFolder(archivePath, staging) || InFolder(archivePath, dataFolder))
        return QStringLiteral("备份文件不能放在文件夹") + staging + QStringLiteral("或") + dataFolder +
               QStringLiteral("中。");
    if (!RemoveTree(staging) || !CreateFolder(staging))
        return QStringLiteral("创建文件夹") + staging.toUpper() + QStringLiteral("失败！");
    for (const QString &name : BackupSetFiles()) {
        const QString source = dataFolder + name;
        if (!QFileInfo::exists(source))
            continue;
        if (!CopyFile(source, staging + "/" + name, false))
            return QStringLiteral("复制文件") + source.toUpper() + QStringLiteral("失败！");
    }
    progress(10);
    const QString packed = PackFolder(staging, archivePath, true, [&](qint64 done, qint64 total) {
        progress(10 + int(total > 0 ? 90 * done / total : 90));
    });
    if (!packed.isEmpty())
        return packed;
    RemoveTree(staging); // the archive is complete; a staging folder that stays is removed by the next backup
    progress(100);
    return {};
}

} // namespace maintenance
