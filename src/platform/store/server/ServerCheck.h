#pragma once
// Looks at an office database before the program uses it, without changing anything in it: for the window where
// the connection is set up, and for what the status bar names.
#include <QString>

namespace platform {

struct ServerDatabaseCheck {
    enum class State {
        Ready,    // holds this program's tables, of a schema version the program reads
        Empty,    // no tables yet: the first start makes them
        Unusable, // does not answer, refuses us, or cannot be used: `problem` says why
    };
    State state = State::Unusable;
    QString problem; // in Chinese, with the server's own words as the technical detail
};

// Connects with the libpq connection string (or "service=name") as the program would and checks the schema
// version, or in an empty database that the user may create tables. Waits at most for libpq's connect timeout.
ServerDatabaseCheck CheckServerDatabase(const QString &conninfo);

// Whether the connection string (or URI) carries a password: passwords belong in libpq's own files.
bool HoldsPassword(const QString &conninfo);

// A short name of the server for the operator: the service name, else the host (a socket folder as it is) and the
// database. The text itself when libpq cannot read it.
QString ServerDisplayName(const QString &conninfo);

} // namespace platform
