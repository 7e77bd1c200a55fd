#include "app/DataFolderSetup.h"

#include "platform/ProgramServices.h"
#include "platform/RecordStore.h"
#include "records/CustomerTable.h"
#include "regions/RegionTable.h"
#include "users/UserTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

} // namespace

bool EnsureDataFolder(const QString &dataFolder)
{
    if (!QDir().mkpath(dataFolder))
        return false;
    const struct {
        const char *file;
        std::vector<platform::FieldDef> fields;
    } tables[] = {{"khb.edb", customer::TableFields()},
                  {"qyb.edb", region::TableFields()},
                  {"yhb.edb", users::TableFields()}};
    for (const auto &table : tables) {
        const QString path = dataFolder + table.file;
        if (!QFileInfo::exists(path))
            platform::RecordStore::CreateTable(path, table.fields);
    }
    InstallMissingMusic(dataFolder);
    return true;
}
