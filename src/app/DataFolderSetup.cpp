#include "app/DataFolderSetup.h"

#include "platform/RecordStore.h"
#include "records/CustomerTable.h"
#include "regions/RegionTable.h"
#include "users/UserTable.h"

#include <QDir>
#include <QFileInfo>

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
    return true;
}
