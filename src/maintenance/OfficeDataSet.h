#pragma once
// The data set in office mode: the customer, region and user tables and the company file live on the office
// database, everything else (print templates, music) stays in the data folder. Backup, restore and data
// initialisation take the server's part from here; the move of a single-workstation data set onto an empty
// office database ("迁移到办公室数据库") replaces the server's part as a restore does.
#include "maintenance/BackupSet.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace maintenance {

// Copies the server's tables (ids kept) and company file into the folder as the data folder would hold them, from
// one consistent snapshot. Empty text on success, else what failed.
QString CopyOfficeDataTo(const QString &folder, const PercentDone &progress);
// Replaces the server's tables and company file with those in the folder, in one transaction. Empty text on
// success; on a failure the server holds what it held before.
QString ReplaceOfficeData(const QString &folder, const PercentDone &progress);
// Empties the server's tables and removes the company information, in one transaction.
QString ClearOfficeData();

// Moves the single-workstation data set of the data folder (the customer, region and user tables and the company
// file) into the office database `conninfo` names, which must hold no customer, region or user yet, in one
// transaction. Progress 0..100; `cancelled` is asked between blocks of records, and a cancel changes nothing.
// Empty text on success, else what failed or why it was refused (the database then stays as it was).
QString MigrateToOfficeDatabase(const QString &dataFolder, const QString &conninfo, const PercentDone &progress,
                                const std::function<bool()> &cancelled);

} // namespace maintenance
