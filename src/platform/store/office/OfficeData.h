#pragma once
// The office database's data set as a whole, for backup, restore, data initialisation and the move of a
// single-workstation data set onto a server: tables copied out of one consistent snapshot into table files, and
// tables replaced from table files in one transaction, all or nothing. Besides its tables the database keeps named
// files (the company file), each as its bytes.
//
// A table is named by its name on the server; the table files are read and written directly, whatever the
// program's store keeps where. Ids travel with the records both ways. Rows are streamed in blocks, so memory does
// not grow with the size of the data. Failures raise PlatformError with their cause in Chinese; a transaction cut
// short (a failure, a kill, a server gone) changes nothing.
#include "platform/store/api/RecordStore.h"
#include "platform/store/server/ServerLink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

namespace server {
class Connection;
}

// A table of the data set: its name on the server and its table file.
struct DataSetTable {
    QString serverName;
    QString file;
};

// A file the database keeps by name.
struct NamedFile {
    QString name;
    QByteArray content;
};

// Progress in percent (0..100) of a copy; a cancel asked for answers true.
using DataSetProgress = std::function<void(int percent)>;
using DataSetCancelled = std::function<bool()>;

class OfficeData {
public:
    // Over the connection of the program's store in office mode; raises PlatformError in single-workstation mode.
    explicit OfficeData(RecordStore &store);
    // Over a connection of its own to the database `conninfo` names; makes the schema in an empty database.
    explicit OfficeData(const QString &conninfo);
    ~OfficeData();
    OfficeData(const OfficeData &) = delete;
    OfficeData &operator=(const OfficeData &) = delete;

    // The server name of a path the store keeps on the server, empty for a table file.
    static QString ServerNameOf(RecordStore &store, const QString &path);

    // Copies the tables into new table files (which must not exist) and reads the named files, all from one
    // repeatable-read snapshot while other workstations keep writing. Files the database does not keep are left out.
    std::vector<NamedFile> copyOut(const std::vector<DataSetTable> &tables, const QStringList &fileNames,
                                   const DataSetProgress &progress);

    struct Replacement {
        std::vector<DataSetTable> tables; // each server table takes the records of its file, ids kept (none without)
        std::vector<NamedFile> files;     // stored in place of those of the same name; others stay
        QStringList removedFiles;         // named files that go
        bool onlyIntoEmpty = false;       // refuse when a table holds a record
    };
    // Replaces in one transaction. Tables the database lacks are made first (empty, with the fields of their file).
    // Returns false, changing nothing, when `cancelled` answered true; raises PlatformError when a table of the
    // file does not fit the server's, or, with onlyIntoEmpty, when a server table holds a record. Open tables of the
    // store over the same database read their records anew afterwards.
    bool replace(const Replacement &replacement, const DataSetProgress &progress = {},
                 const DataSetCancelled &cancelled = {});

    // The first of the tables that holds a record, or empty text when all are empty or missing.
    QString firstTableWithRecords(const QStringList &serverNames);
    std::optional<QByteArray> readFile(const QString &name);
    void writeFile(const QString &name, const QByteArray &content);
    // Where the connection leads and how the link is protected.
    ServerLink link() const;

private:
    void refreshOpenTables(const std::vector<DataSetTable> &tables);

    RecordStore *m_store = nullptr;
    std::shared_ptr<server::Connection> m_db;
};

} // namespace platform
