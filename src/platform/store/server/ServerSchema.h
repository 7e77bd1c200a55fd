#pragma once
// The record store's schema on the office database: its version, the field definitions of every table, the named
// files, and per table the rows (id from the table's own sequence, version, deleted mark, one column per field)
// with the triggers that keep the version moving and tell listeners of each change.
//
// Two roles use it. The owner makes and upgrades the schema and owns the tables, their triggers and functions; a
// workstation role may only read and write rows (never the version, which the server keeps), clear a table with
// DELETE and move a table's identity past the ids it holds (tf_move_identity, which runs with the owner's rights
// and only ever moves forward). A role that may create tables in the database can be both, as before.
#include "platform/store/server/ServerConnection.h"
#include "platform/store/table/StoreTypes.h"
#include "platform/system/PlatformError.h"

#include <vector>

namespace platform::server {

// The version of the schema this program makes and reads. A database of a higher one was made by a newer program.
// 2: the named files, tf_move_identity, and the rights of workstation roles.
constexpr int kSchemaVersion = 2;
// The channel of the notifications: payload "<table> <insert|update|delete> <id>", or "<table> truncate 0".
inline constexpr char kChangeChannel[] = "tallyfern";

// What the connection's role finds and may do in the database.
struct SchemaState {
    bool present = false;    // tf_schema exists
    bool mayCreate = false;  // may create tables in the schema
    bool mayRead = false;    // may read tf_schema
    bool ownsSchema = false; // is (or acts as) the owner of tf_schema, or of the database while it is empty
    QString user;            // the connection's role
    QString owner;           // the owner of tf_schema, else of the database
};
SchemaState ReadSchemaState(Connection &db);
// The version of a schema the role may read; raises PlatformError on a newer one, or one without a version.
int SchemaVersion(Connection &db);
// What only the owner can do before the role can work with a schema of that version (0: none yet): make it, give
// the role its rights, or upgrade it. Empty when the role can go on by itself.
QString OwnerTask(const SchemaState &state, int version);

// Creates the schema in a database that has none yet, or upgrades an older one, when the role may. Raises
// SchemaSetUpNeeded when only the owner can (make it, upgrade it, or grant this role its rights), PlatformError on a
// database of a newer schema.
void EnsureSchema(Connection &db);
// A server table name is lower-case ASCII letters, digits and "_", begins with a letter and not with "tf_".
bool IsTableName(const QString &name);
bool TableExists(Connection &db, const QString &name);
// Creates the table in one transaction and gives the workstation roles that have rights on the schema their rights
// on it; raises PlatformError when it exists.
void CreateTable(Connection &db, const QString &name, const std::vector<FieldDef> &fields);
// Raises PlatformError when the database has no such table.
std::vector<FieldDef> TableFields(Connection &db, const QString &name);
// The index that speeds up finding a text in the field, made when missing (by the owner: a workstation role may not).
void MakeIndex(Connection &db, const QString &table, int field);
// Makes the unique index on the key of a text field among the rows not marked deleted, when it is missing and no
// rows share a key; returns the keys several rows already share (nothing is made then). Making it needs the owner's
// rights.
QStringList MakeUniqueIndex(Connection &db, const QString &table, int field, UniqueKey key);
// Gives the role what daily work needs on the schema and on every table, and nothing more: reading the schema, rows
// read, added (with the id when it is given), changed and deleted, never the version; the named files; moving an
// identity forward. Whatever else it had on them is taken away. Run by the owner.
void GrantWorkstationRole(Connection &db, const QString &role);

inline QString columnName(int field)
{
    return QStringLiteral("f%1").arg(field);
}

} // namespace platform::server
