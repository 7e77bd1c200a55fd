#pragma once
// Office mode: the customer, region and user tables live on a PostgreSQL server that several workstations share.
// The settings file of the program folder chooses it: "tallyfern.ini", section "office", key "Connection", in
// libpq's own terms (a connection string of key=value words, or "service=name" for an entry of pg_service.conf).
// Passwords stay in libpq's ~/.pgpass or service file, never in our settings. Empty or absent: the
// single-workstation mode with the tables as files in the data folder.
#include <QString>

namespace dataset {

// The connection setting as written in the settings file; empty in the single-workstation mode.
QString OfficeConnection();
// Writes the setting (the whole file replaced at once); it takes effect at the next start. False when the file
// could not be written; it is then unchanged.
bool SaveOfficeConnection(const QString &conninfo);

// At start, before any table opens: puts the tables where the setting says, on the server in office mode. The
// program must end when this returns false, for a clerk working on the local files instead would type into the wrong
// customer file; the operator was told why: the settings file cannot be read, the setting holds a password, the
// server cannot be reached or its database is refused, or the operator chose not to work over a link that leaves
// this machine unencrypted or to a server that was not verified. When the database's tables must first be made or
// upgraded by its owner, the operator is asked for the owner's name and password (kept nowhere) and may decline.
bool EnterOfficeModeAtStart();

// The owner's part of setting up the office database `conninfo` names, done once from a workstation: connects as
// `owner` with the typed password, makes or upgrades the program's schema and the data set's tables with their
// indexes, and gives the role the connection string logs in as what daily work needs and nothing more. Nothing is
// stored. Empty text when done, else what failed.
QString SetUpOfficeDatabase(const QString &conninfo, const QString &owner, const QString &password);

// From now on the company information is read and written on the office database the store uses. Called when the
// store went into office mode.
void KeepCompanyInfoOnServer();

// What the status bar says about it: "数据库：本机" or "数据库：办公室（<service or host>）", shorter "办公室（<service
// or host>）" where that does not fit; and its tooltip, which in office mode adds the host, port, database, user and
// how the link is protected.
QString DatabaseInUseText();
QString DatabaseInUseShortText();
QString DatabaseInUseToolTip();

} // namespace dataset
