#pragma once
#include <QString>

// Creates the data folder and the customer, region and user tables that are missing, empty and with their
// fields, and writes the background-music pieces that are missing. Existing files are never replaced.
// Returns false when the folder cannot be created.
bool EnsureDataFolder(const QString &dataFolder);
