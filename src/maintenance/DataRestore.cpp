#include "maintenance/DataRestore.h"

#include "maintenance/FileSteps.h"
#include "maintenance/FolderArchive.h"
#include "platform/store/RecordStore.h"
#include "records/CustomerTable.h"
#include "regions/RegionTable.h"
#include "users/UserTable.h"

#include <QFileInfo>

#include <algorithm>

namespace maintenance {
namespace {

QString failed(const char *step, const QString &path)
{
    return QString::fromUtf8(step) + path.toUpper() + QStringLiteral("失败！");
}

bool exists(const QString &path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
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
    if (QString failure = unpack(archivePath, progress); !failure.isEmpty())
        return failure;
    if (QString failure = checkTables(); !failure.isEmpty())
        return failure;
    progress(90);
    if (!QFileInfo(m_data).isDir() && !MakeFolderPath(m_data))
        return failed("创建文件夹", m_data);
    if (QString failure = prepareIncoming(); !failure.isEmpty()) {
        discardWorkFolders();
        return failure;
    }
    if (QString failure = replaceDataFiles(progress); !failure.isEmpty())
        return rollBack(failure);
    if (!RemoveTree(m_staging))
        return rollBack(failed("删除文件夹", m_staging));
    discardWorkFolders();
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
    for (const char *name : {"khb.edb", "khb.edt", "qyb.edb", "yhb.edb"})
        if (!QFileInfo(unpackedFile(name)).isFile())
            return QStringLiteral("备份文件中没有数据表") + QString::fromUtf8(name) + QStringLiteral("。");
    const struct {
        const char *name;
        std::vector<platform::FieldDef> fields;
    } tables[] = {
        {"khb.edb", records::TableFields()}, {"qyb.edb", regions::TableFields()}, {"yhb.edb", users::TableFields()}};
    for (const auto &table : tables)
        if (!isTableOfKind(unpackedFile(table.name), table.fields))
            return QStringLiteral("备份文件中的") + QString::fromUtf8(table.name) +
                   QStringLiteral("不是本系统的数据表。");
    return {};
}

std::unique_ptr<QTemporaryDir> DataRestore::makeWorkFolder(const char *prefix) const
{
    auto folder = std::make_unique<QTemporaryDir>(m_data + QString::fromUtf8(prefix) + "XXXXXX");
    if (!folder->isValid() || FileStepFails(FileStep::CreateFolder, folder->path()))
        return nullptr;
    return folder;
}

QString DataRestore::prepareIncoming()
{
    m_incoming = makeWorkFolder(".restore-new-");
    m_kept = makeWorkFolder(".restore-old-");
    if (!m_incoming || !m_kept)
        return failed("创建文件夹", m_data);
    for (const QString &name : RestoreCopyOrder()) {
        const QString source = unpackedFile(name);
        if (!QFileInfo(source).isFile())
            continue;
        const QString ready = m_incoming->filePath(name);
        // The unpacked files are already on the disk; across disks they are copied and synced.
        if (!MoveFile(source, ready) && !CopyFile(source, ready, true))
            return failed("复制文件", source);
        m_names << name;
    }
    return SyncFolder(m_incoming->path()) ? QString() : failed("写出文件", m_incoming->path());
}

QString DataRestore::replaceDataFiles(const PercentDone &progress)
{
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        if (QString failure = replaceOne(m_names[i]); !failure.isEmpty())
            return failure;
        progress(90 + int(9 * (i + 1) / m_names.size()));
    }
    return SyncFolder(m_data) ? QString() : failed("写出文件", m_data);
}

QString DataRestore::replaceOne(const QString &name)
{
    m_placed.append({name, {}});
    QStringList &keptAside = m_placed.last().keptAside;
    // A table's journal belongs to the old file: left beside the new one it would be rolled into it.
    QStringList old{name};
    if (name.endsWith(".edb") || name.endsWith(".edt"))
        old << name + "-journal";
    for (const QString &file : old) {
        if (!exists(m_data + file))
            continue;
        if (!MoveFile(m_data + file, m_kept->filePath(file)))
            return failed("移动文件", m_data + file);
        keptAside << file;
    }
    if (!MoveFile(m_incoming->filePath(name), m_data + name))
        return failed("写出文件", m_data + name);
    return {};
}

bool DataRestore::putBack(const Placed &placed)
{
    const bool newFileIn = !exists(m_incoming->filePath(placed.name));
    if (newFileIn && !placed.keptAside.contains(placed.name) && !RemoveTree(m_data + placed.name))
        return false;
    bool all = true;
    for (const QString &file : placed.keptAside)
        all = MoveFile(m_kept->filePath(file), m_data + file) && all;
    return all;
}

QString DataRestore::rollBack(const QString &failure)
{
    bool restored = true;
    std::for_each(m_placed.rbegin(), m_placed.rend(),
                  [&](const Placed &placed) { restored = putBack(placed) && restored; });
    SyncFolder(m_data);
    if (!restored) {
        m_kept->setAutoRemove(false);
        m_oldFilesLeftIn = m_kept->path();
    }
    discardWorkFolders();
    return failure;
}

void DataRestore::discardWorkFolders()
{
    m_incoming.reset();
    m_kept.reset();
}

} // namespace maintenance
