#pragma once
#include <QString>

namespace dataset {

// Creates the data folder and the customer, region and user tables that are missing (on the office database in
// office mode), empty and with their fields, writes the background-music pieces and copies in the print templates
// that are missing; removes what a creation cut short left behind. Existing files are never replaced or deleted: a
// companion file whose table is missing is renamed aside before the table is made anew. Returns what the operator must
// be told (the folder or a table could not be made, a companion was set aside), or the empty text when all is in order.
QString EnsureDataFolder(const QString &dataFolder);

// Whether the customer, region and user tables are all there: the program cannot run without them.
bool DataTablesExist(const QString &dataFolder);

// Copies each original print template that the data folder lacks into it; a template already there, edited or not,
// is left alone. Returns false when a missing template could not be written.
bool InstallMissingTemplates(const QString &dataFolder);

} // namespace dataset
