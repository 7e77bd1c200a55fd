#include "dataset/DataFolderSetup.h"

#include "dataset/DataSet.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/ProgramServices.h"
#include "records/exchange/ImportJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

using platform::RecordStore;

// Outside any namespace: Q_INIT_RESOURCE names a global function. The originals live in the static library's
// resources; they must be registered before they are read.
static void InitMusicResource()
{
    Q_INIT_RESOURCE(music);
}
static void InitTemplateResources()
{
    Q_INIT_RESOURCE(templates);
}

namespace dataset {
namespace {

// The background-music pieces compiled into the program, written into the data folder where missing. A piece
// that cannot be written only stays silent.
void InstallMissingMusic(const QString &dataFolder)
{
    InitMusicResource();
    for (const QFileInfo &piece : QDir(QStringLiteral(":/music")).entryInfoList(QDir::Files)) {
        const QString target = dataFolder + piece.fileName();
        if (QFileInfo::exists(target))
            continue;
        QFile source(piece.filePath());
        if (source.open(QIODevice::ReadOnly))
            platform::WriteWholeFile(target, source.readAll());
    }
}

// Makes one missing table; returns what the operator must be told about it.
QString createMissingTable(const QString &path, const std::vector<platform::FieldDef> &fields)
{
    try {
        const QString aside = RecordStore::SetAsideLoneCompanion(path);
        RecordStore::CreateTable(path, fields);
        if (aside.isEmpty())
            return {};
        return QStringLiteral("数据表 %1 不见了，它的附属文件（相片等）已改名保存为 %2；已新建空的数据表。")
            .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(aside));
    } catch (const platform::PlatformError &error) {
        // In office mode another workstation starting at the same moment may have made it first.
        if (RecordStore::TableExists(path))
            return {};
        return QStringLiteral("无法建立数据表：%1").arg(error.message());
    }
}

} // namespace

bool DataTablesExist(const QString &dataFolder)
{
    return std::all_of(DataTables().begin(), DataTables().end(),
                       [&](const DataTable &table) { return RecordStore::TableExists(dataFolder + table.file); });
}

QString EnsureDataFolder(const QString &dataFolder)
{
    if (!QDir().mkpath(dataFolder))
        return QStringLiteral("无法建立数据文件夹：%1").arg(dataFolder);
    QStringList problems;
    for (const DataTable &table : DataTables()) {
        const QString path = dataFolder + table.file;
        RecordStore::RemoveCreationLeftovers(path);
        if (!RecordStore::TableExists(path)) // on the office database in office mode
            problems << createMissingTable(path, table.fields);
    }
    problems.removeAll(QString());
    if (problems.isEmpty())
        records::ImportJournal::SettleAtStart(dataFolder);
    InstallMissingMusic(dataFolder);
    InstallMissingTemplates(dataFolder); // a template that cannot be written shows when it is used
    return problems.join(QLatin1Char('\n'));
}

bool InstallMissingTemplates(const QString &dataFolder)
{
    InitTemplateResources();
    bool written = true;
    for (const QString &name : {kListTemplate, kSheetTemplate, kLabelTemplate}) {
        const QString target = dataFolder + name;
        if (QFileInfo::exists(target))
            continue;
        QFile original(QStringLiteral(":/templates/") + name);
        written = original.open(QIODevice::ReadOnly) && platform::WriteWholeFile(target, original.readAll()) && written;
    }
    return written;
}

} // namespace dataset
