#pragma once
// Looks at an office database before the program uses it, without changing anything in it: for the window where
// the connection is set up, and for what the status bar names. And the one change the owner of the database makes
// from a workstation: setting up (or upgrading) the schema and the rights of the workstations' role.
#include "platform/store/server/ServerLink.h"
#include "platform/store/table/StoreTypes.h"
#include "platform/system/PlatformError.h"

#include <QString>

#include <vector>

namespace platform {

// Raised when the program's schema must be made or upgraded, or the connection's role given its rights, and only the
// owner of the database may do that. The message says which, in Chinese.
class SchemaSetUpNeeded : public PlatformError {
public:
    SchemaSetUpNeeded(const QString &message, const QString &owner) : PlatformError(message), m_owner(owner) {}
    const QString &owner() const { return m_owner; } // the owner of the database
private:
    QString m_owner;
};

struct ServerDatabaseCheck {
    enum class State {
        Ready,      // holds this program's tables, of a schema version the program reads (or upgrades itself)
        Empty,      // no tables yet: the first start makes them
        NeedsOwner, // the owner must make or upgrade the tables, or give this role its rights: `problem` says which
        Unusable,   // does not answer, refuses us, or cannot be used: `problem` says why
    };
    State state = State::Unusable;
    QString problem;          // in Chinese, with the server's own words as the technical detail
    ServerLink link;          // when the server answered
    QString user;             // the role the connection logs in as
    QString owner;            // the owner of the program's tables, or of the database while it has none
    bool userIsOwner = false; // the role may change the tables' structure: more than a workstation needs
};

// Connects with the libpq connection string (or "service=name") as the program would and checks the schema
// version, or in an empty database that the user may create tables. Waits at most for libpq's connect timeout.
ServerDatabaseCheck CheckServerDatabase(const QString &conninfo);

// A table the program keeps on the server, with the text fields it searches by value and those whose key it keeps
// unique (see RecordStore::KeepUnique).
struct ServerTableSpec {
    QString name;
    std::vector<FieldDef> fields;
    std::vector<int> indexedFields;
    std::vector<std::pair<int, UniqueKey>> uniqueFields = {};
};
// The owner's part, done once from a workstation: connects as `owner` with the typed password (kept nowhere), makes or
// upgrades the schema, makes the tables that are missing with their indexes, and gives the role the connection
// string names (the workstations') what daily work needs and nothing more. Empty text when done, else what failed.
QString SetUpServerDatabase(const QString &conninfo, const QString &owner, const QString &password,
                            const std::vector<ServerTableSpec> &tables);

// Whether the connection string (or URI) carries a password: passwords belong in libpq's own files.
bool HoldsPassword(const QString &conninfo);

// A short name of the server for the operator: the service name, else the host (a socket folder as it is) and the
// database. The text itself when libpq cannot read it.
QString ServerDisplayName(const QString &conninfo);

} // namespace platform
