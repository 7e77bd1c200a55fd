/*
 * Builds each list of the data set once, in a function-local static: the first call fills it, and
 * later calls return the same object. The table accessors pick their entry by position, so the
 * order customer, region, user must stay. The file lists combine the table files, the fixed names
 * and the music pieces in two orders.
 */
#include "dataset/DataSet.h"

#include "records/model/CustomerTable.h"
#include "regions/RegionTable.h"
#include "users/UserTable.h"

namespace dataset {

const std::vector<DataTable> &DataTables()
{
    static const std::vector<DataTable> tables = {{records::kTableFile, "khb", records::TableFields()},
                                                  {regions::kTableFile, "qyb", regions::TableFields()},
                                                  {users::kTableFile, "yhb", users::TableFields()}};
    return tables;
}

const DataTable &CustomerTable()
{
    // Index 0 is the customer table only because DataTables lists it first.
    return DataTables()[0];
}
const DataTable &RegionTable()
{
    return DataTables()[1];
}
const DataTable &UserTable()
{
    return DataTables()[2];
}

namespace {

// The background-music pieces in the order a restore puts them back; a backup carries 75.mid after the others.
QStringList MusicFiles(bool backupOrder)
{
    QStringList pieces = {"51.mid",  "53.mid",  "75.mid",  "124.mid", "359.mid",
                          "501.mid", "513.mid", "524.mid", "709.mid", "716.mid"};
    if (backupOrder)
        pieces.move(pieces.indexOf("75.mid"), pieces.size() - 1);
    return pieces;
}

} // namespace

const QStringList &BackupSetFiles()
{
    static const QStringList files =
        QStringList{CustomerTable().file, RegionTable().file, UserTable().file, kCompanyFile,
                    kListTemplate,        kSheetTemplate,     kCustomerPhotos,  kLabelTemplate} +
        MusicFiles(true);
    return files;
}

const QStringList &RestoreCopyOrder()
{
    static const QStringList files =
        QStringList{CustomerTable().file, kCustomerPhotos, RegionTable().file, UserTable().file,
                    kCompanyFile,         kListTemplate,   kSheetTemplate,     kLabelTemplate} +
        MusicFiles(false);
    return files;
}

const QStringList &ServerKeptFiles()
{
    static const QStringList files = {CustomerTable().file, kCustomerPhotos, RegionTable().file, UserTable().file,
                                      kCompanyFile};
    return files;
}

std::map<QString, QString> OfficeTables(const QString &dataFolder)
{
    std::map<QString, QString> tables;
    for (const DataTable &table : DataTables())
        tables[dataFolder + table.file] = table.serverName;
    return tables;
}

} // namespace dataset
