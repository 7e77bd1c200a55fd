#include "maintenance/DataRestore.h"

#include "dataset/DataSet.h"
#include "maintenance/FileSteps.h"
#include "maintenance/FolderArchive.h"
#include "maintenance/OfficeDataSet.h"
#include "platform/store/api/RecordStore.h"

#include <QFileInfo>

namespace maintenance {
namespace {

QString failed(const char *step, const QString &path)
{
    return QString::fromUtf8(step) + path.toUpper() + QStringLiteral("失败！");
}

// A table file that the record store opens with the given fields (by count and kind); closed again after.
bool isTableOfKind(const QString &path, const std::vector<platform::FieldDef> &fields)
{
    auto &store = platform::RecordStore::instance();
    bool fits = false;
    try {
        store.OpenTable(path);
        store.SelectTable(path);
        fits = store.FieldCount() == int(fields.size()) && store.RecordCount() >= 0;
        for (int n = 1; fits && n <= int(fields.size()); ++n)
            fits = store.FieldTypeOf(n) == fields[size_t(n) - 1].type;
    } catch (const platform::PlatformError &) {
        fits = false;
    }
    store.CloseTable(path);
    return fits;
}

} // namespace

DataRestore::DataRestore(const QString &programFolder, const QString &dataFolder)
    : m_data(dataFolder), m_staging(StagingFolder(programFolder))
{
}

QString DataRestore::run(const QString &archivePath, const PercentDone &progress)
{
    const StagingFolderUse use;
    if (!use.acquired())
        return QStringLiteral("另一项数据备份或恢复正在进行。");
    const QString failure = restore(archivePath, progress);
    if (!failure.isEmpty()) // what was unpacked is a whole copy of the data, password hashes included
        RemoveTree(m_staging);
    return failure;
}

QString DataRestore::restore(const QString &archivePath, const PercentDone &progress)
{
    if (RestoreSwap::journalStands(m_data))
        return QStringLiteral("上次中断的数据恢复还没有处理完，请退出系统重新启动程序。");
    if (QString failure = unpack(archivePath, progress); !failure.isEmpty())
        return failure;
    if (QString failure = checkTables(); !failure.isEmpty())
        return failure;
    progress(90);
    // In office mode the server's tables and company file are replaced first, in one transaction of their own; the
    // files that stay in the data folder follow through the swap.
    if (platform::RecordStore::instance().InOfficeMode()) {
        const QString failure =
            ReplaceOfficeData(m_staging + "/bak", [&](int percent) { progress(90 + percent * 8 / 100); });
        if (!failure.isEmpty())
            return failure;
    }
    if (!QFileInfo(m_data).isDir() && !MakeFolderPath(m_data))
        return failed("创建文件夹", m_data);
    RestoreSwap swap(m_data);
    if (QString failure = prepareIncoming(swap); !failure.isEmpty()) {
        swap.discard();
        return failure;
    }
    QString failure = swap.swapIn(m_names);
    progress(99);
    if (failure.isEmpty() && !RemoveTree(m_staging))
        failure = failed("删除文件夹", m_staging);
    if (!failure.isEmpty()) {
        if (!swap.swapBack())
            m_oldFilesLeftIn = swap.oldFolder();
        return failure;
    }
    swap.finish();
    progress(100);
    return {};
}

QString DataRestore::unpack(const QString &archivePath, const PercentDone &progress)
{
    if (InFolder(archivePath, m_staging))
        return QStringLiteral("备份文件不能放在文件夹") + m_staging + QStringLiteral("中。");
    // What an earlier attempt left in the staging folder must not mix with this archive's files.
    if (!RemoveTree(m_staging) || !MakeFolderPath(m_staging))
        return failed("创建文件夹", m_staging);
    return UnpackArchive(archivePath, m_staging, true,
                         [&](qint64 done, qint64 total) { progress(int(total > 0 ? 90 * done / total : 0)); });
}

QString DataRestore::checkTables() const
{
    for (const QString &name : {dataset::CustomerTable().file, dataset::kCustomerPhotos, dataset::RegionTable().file,
                                dataset::UserTable().file})
        if (!QFileInfo(unpackedFile(name)).isFile())
            return QStringLiteral("备份文件中没有数据表") + name + QStringLiteral("。");
    for (const dataset::DataTable &table : dataset::DataTables())
        if (!isTableOfKind(unpackedFile(table.file), table.fields))
            return QStringLiteral("备份文件中的") + table.file + QStringLiteral("不是本系统的数据表。");
    return {};
}

QString DataRestore::prepareIncoming(RestoreSwap &swap)
{
    if (QString failure = swap.makeWorkFolders(); !failure.isEmpty())
        return failure;
    const bool office = platform::RecordStore::instance().InOfficeMode();
    for (const QString &name : dataset::RestoreCopyOrder()) {
        const QString source = unpackedFile(name);
        if ((office && dataset::ServerKeptFiles().contains(name)) || !QFileInfo(source).isFile())
            continue;
        const QString ready = swap.incoming(name);
        // The unpacked files are already on the disk; across disks they are copied and synced.
        if (!MoveFile(source, ready) && !CopyFile(source, ready, true))
            return failed("复制文件", source);
        m_names << name;
    }
    return SyncFolder(swap.newFolder()) ? QString() : failed("写出文件", m_data);
}

} // namespace maintenance
