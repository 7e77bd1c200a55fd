#include "app/DataFolderSetup.h"

#include "platform/system/ProgramServices.h"
#include "platform/store/api/RecordStore.h"
#include "printing/PrintTemplates.h"
#include "records/model/CustomerTable.h"
#include "records/exchange/ImportJournal.h"
#include "regions/RegionTable.h"
#include "users/UserTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

using platform::RecordStore;

// Outside any namespace: Q_INIT_RESOURCE names a global function.
static void InitMusicResource() { Q_INIT_RESOURCE(music); }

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

struct TableFile {
    const char *file;
    std::vector<platform::FieldDef> fields;
};

const std::vector<TableFile> &Tables()
{
    static const std::vector<TableFile> tables = {
        {"khb.edb", records::TableFields()}, {"qyb.edb", regions::TableFields()}, {"yhb.edb", users::TableFields()}};
    return tables;
}

} // namespace

bool DataTablesExist(const QString &dataFolder)
{
    return std::all_of(Tables().begin(), Tables().end(),
                       [&](const TableFile &table) { return RecordStore::TableExists(dataFolder + table.file); });
}

QString EnsureDataFolder(const QString &dataFolder)
{
    if (!QDir().mkpath(dataFolder))
        return QStringLiteral("无法建立数据文件夹：%1").arg(dataFolder);
    QStringList problems;
    for (const auto &table : Tables()) {
        const QString path = dataFolder + table.file;
        RecordStore::RemoveCreationLeftovers(path);
        if (!RecordStore::TableExists(path)) // on the office database in office mode
            problems << createMissingTable(path, table.fields);
    }
    problems.removeAll(QString());
    if (problems.isEmpty())
        records::ImportJournal::SettleAtStart(dataFolder);
    InstallMissingMusic(dataFolder);
    printing::InstallMissingTemplates(dataFolder); // a template that cannot be written shows when it is used
    return problems.join(QLatin1Char('\n'));
}
