#pragma once
// The record store's schema on the office database: its version, the field definitions of every table, and per
// table the rows (id from the table's own sequence, version, deleted mark, one column per field) with the triggers
// that keep the version moving and tell listeners of each change.
#include "platform/store/server/ServerConnection.h"
#include "platform/store/table/StoreTypes.h"
#include "platform/system/PlatformError.h"

#include <vector>

namespace platform::server {

// The version of the schema this program makes and reads. A database of a higher one was made by a newer program.
constexpr int kSchemaVersion = 1;
// The channel of the notifications: payload "<table> <insert|update|delete> <id>", or "<table> truncate 0".
inline constexpr char kChangeChannel[] = "tallyfern";

// Creates the schema in a database that has none yet; raises PlatformError on a database of a newer schema.
void EnsureSchema(Connection &db);
// A server table name is lower-case ASCII letters, digits and "_", begins with a letter and not with "tf_".
bool IsTableName(const QString &name);
bool TableExists(Connection &db, const QString &name);
// Creates the table in one transaction; raises PlatformError when it exists.
void CreateTable(Connection &db, const QString &name, const std::vector<FieldDef> &fields);
// Raises PlatformError when the database has no such table.
std::vector<FieldDef> TableFields(Connection &db, const QString &name);

inline QString columnName(int field)
{
    return QStringLiteral("f%1").arg(field);
}

} // namespace platform::server
