#pragma once
// The data set: the files of the data folder that hold the customer file, and which of them the office database
// keeps in office mode. Every part of the program that treats the data as a whole (setting up the data folder,
// backup, restore, data initialisation, the move onto the office database, following the office's changes) takes
// the names from here.
#include "platform/store/table/StoreTypes.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace dataset {

// A table of the data set: its file in the data folder, its name on the office database and its fields.
struct DataTable {
    QString file;
    QString serverName;
    std::vector<platform::FieldDef> fields;
};
// The customer, region and user tables ("khb.edb", "qyb.edb", "yhb.edb"; on the server "khb", "qyb", "yhb").
const std::vector<DataTable> &DataTables();
const DataTable &CustomerTable();
const DataTable &RegionTable();
const DataTable &UserTable();

inline const QString kCustomerPhotos = QStringLiteral("khb.edt"); // the customer table's companion
inline const QString kCompanyFile = QStringLiteral("khda.ini");

inline const QString kListTemplate = QStringLiteral("dadyk.grd");   // customer list, query list
inline const QString kSheetTemplate = QStringLiteral("ddzldy.grd"); // record sheet
inline const QString kLabelTemplate = QStringLiteral("bqdy.grd");   // labels

// The eighteen data files a backup carries, in the order they are copied into the staging folder.
const QStringList &BackupSetFiles();
// The same files in the order a restore copies them back into the data folder.
const QStringList &RestoreCopyOrder();
// Every data file the office database keeps in place of the data folder: the tables, the photo companion and the
// company file.
const QStringList &ServerKeptFiles();
// The tables the office database keeps: their paths in the data folder, each with its name on the server.
std::map<QString, QString> OfficeTables(const QString &dataFolder);

} // namespace dataset
