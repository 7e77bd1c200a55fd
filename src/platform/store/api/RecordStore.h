#pragma once
// The record store: tables of numbered records, each table one ".edb" file (an SQLite database holding the
// field definitions and the text fields) plus, when the table has a byte field, its ".edt" companion holding
// the byte fields. Records are numbered 1..RecordCount in the order of adding. Every change is committed
// (atomically across both files) before the call returns.
//
// Tables are named by their full path. Each open table keeps its own record pointer; record operations act
// on the current table. Misuse and damaged files raise PlatformError.
//
// Besides its number, which shifts when a record before it is deleted, every record has an id: a positive
// number given when the record is added that never changes and is never given again in that table, not even
// after the record with the highest id was deleted or the table cleared. Record order is the order of the ids.
// A copy made with CopyRecords keeps the ids of the records it copies, so its records name the originals.
//
// In office mode (UseServerTables) the tables of some paths live on a PostgreSQL server that several workstations
// share; every other path stays a file. The calls are the same for both. Every record then also has a version that
// moves on with each change, from whichever workstation: a write can name the version it expects
// (ModifyRecordIf, DeleteRecordIf) and is refused when another workstation changed or removed the record since.
#include "platform/store/table/StoreTypes.h"
#include "platform/system/PlatformError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform {

class RecordTable;
namespace server {
class Connection;
}

class RecordStore {
public:
    static RecordStore &instance();

    RecordStore();
    ~RecordStore();
    RecordStore(const RecordStore &) = delete;
    RecordStore &operator=(const RecordStore &) = delete;

    // Creates the table file (and its companion when a field holds bytes). The files are built under another
    // name and take their real names only when complete, so a creation cut short leaves no table under the real
    // name. Never replaces a file: raises PlatformError when the table or its companion already exists.
    // A path that the program's store (instance()) keeps on the server is created there, in one transaction, and
    // likewise never replaces a table.
    static void CreateTable(const QString &path, const std::vector<FieldDef> &fields);
    // Whether the table exists: on the server for a path the program's store keeps there, else as a file.
    static bool TableExists(const QString &path);
    // Whether the table of the path lives on the office server (for what the operator is told, not how to read it).
    bool IsOnServer(const QString &path) const;
    // Whether the program is in office mode: its tables live on a server that other workstations share.
    bool InOfficeMode() const { return m_server != nullptr; }
    // The libpq connection string of office mode; empty in single-workstation mode.
    QString ServerConninfo() const;
    // Removes what a creation cut short left behind (files that never carried a table's real name).
    static void RemoveCreationLeftovers(const QString &path);
    // A companion whose table file is missing is renamed "<companion>.无数据表-<date>-<time>", so that a table
    // created in its place finds no companion and the bytes stay on disk. Returns the new name, or the empty
    // text when there was no such companion.
    static QString SetAsideLoneCompanion(const QString &path);
    static QString CompanionPath(const QString &path);

    // Office mode: the tables of these paths (compared as OpenTable compares them) live on the PostgreSQL server
    // that `conninfo` names, each under its server name; every other path stays a file. `conninfo` is libpq's: a
    // connection string of key=value words, or "service=name" for an entry of pg_service.conf; the password comes
    // from libpq's password or service file, never from us. Connects (a connection to the same `conninfo` is kept),
    // creates the schema in an empty database, and refuses a database of a newer schema. Server names are
    // lower-case ASCII letters, digits and "_", beginning with a letter and not with "tf_". The open tables whose
    // backend changes are closed. With no tables, office mode ends: its tables close and the connection goes.
    // Raises PlatformError (and changes nothing) when the server cannot be reached or its database is refused.
    void UseServerTables(const QString &conninfo, const std::map<QString, QString> &serverNames);

    void OpenTable(const QString &path);
    void SelectTable(const QString &path);
    void CloseTable(const QString &path);
    void CloseAllTables();
    bool IsOpen(const QString &path) const;
    QString CurrentTable() const;

    int RecordCount();
    int FieldCount();
    QString FieldName(int n);
    FieldType FieldTypeOf(int n);

    void GoFirst();
    void GoTo(int n);
    int RecordNumber();
    bool IsPastLast();
    // The id of the current record, of record n (cheap, a position read), and the record number of an id; 0 when
    // there is no such record.
    qint64 RecordId();
    qint64 RecordIdAt(int n);
    int RecordNumberOf(qint64 id);
    void Skip();

    QVariant ReadField(int n);
    QString ReadText(int n);     // raises PlatformError on a byte field
    QByteArray ReadBytes(int n); // raises PlatformError on a text field

    void AddRecord(const RecordValues &values);
    // Appends the records `next` hands out until it returns false, all in one commit; when `next` or a write
    // raises, the table stays as it was. The last record added becomes current.
    void AddRecords(const std::function<bool(RecordValues &)> &next);
    void ModifyRecord(const RecordValues &values);
    void DeleteRecord(); // marks the record; PurgeDeleted removes the marked ones
    void PurgeDeleted();
    void ClearTable();

    bool Find(const RecordCondition &condition);
    // Keeps an index in the file of the open table on each of these text fields, so that FindByValue on them is a
    // look-up rather than a walk. A missing index is built into the file (once; on a long table that takes a
    // moment) when the file can be written; a file that cannot be written keeps working, FindByValue then walks.
    void IndexFields(const QString &path, const std::vector<int> &fields);
    // The number of the first record of the current table whose text field holds exactly the text (as QString
    // compares it), or 0 when none does. The pointer stays.
    int FindByValue(int field, const QString &text);
    // Keeps the values of a text field of the open table unique, compared by their key: an add or change that would
    // store a value whose key another record holds raises DuplicateValueError and writes nothing, on a table file
    // and on the server alike, whatever workstation wrote the other record. Made once into the file or server
    // table. When records already share a key (an older table), nothing is made and nothing deleted: the keys they
    // share are returned, for the operator to be told. A table that cannot take the index now (a read-only file, no
    // right on the server) returns nothing and keeps working as it did.
    QStringList KeepUnique(const QString &path, int field, UniqueKey key);
    // The target is a table file (a query result, a print selection), never a table on the server.
    void CopyRecords(const QString &targetPath, const RecordCondition &condition = {},
                     const QStringList &fieldNames = {});

    // The version of the current record as last read or written here (a read of its fields reads it too): what a
    // conditional write of it expects. 0 for a table file, which has one writer, and behind the last record.
    qint64 RecordVersion();
    // Writes the values to the current record, or marks it deleted, only when the stored record still has the
    // expected version. A refused write writes nothing and drops what was cached of the record, so the next read
    // is what is stored now.
    WriteOutcome ModifyRecordIf(qint64 expectedVersion, const RecordValues &values);
    WriteOutcome DeleteRecordIf(qint64 expectedVersion);
    // Reads the current record anew from its backend (fields and version). False when no record of its id is stored
    // any more; it then reads empty, and keeps its number until RefreshTable.
    bool RefreshRecord();
    // Reads the ids of the current table anew: records other workstations added or removed appear or go. The pointer
    // stays on its record while that is still stored.
    void RefreshTable();

    // Runs `work` so that all it writes to tables on the office server lands at once or not at all, in one
    // transaction: when `work` raises, or the server goes away, nothing of it is kept, and the tables read their ids
    // anew. Writes to table files are not part of it (each file commits on its own). Outside office mode `work` just
    // runs.
    void WriteTogether(const std::function<void()> &work);

private:
    friend class OfficeData; // the data set as a whole: backup, restore, the move onto a server
    RecordTable &current();
    RecordTable &openTable(const QString &path); // raises PlatformError when the table is not open
    static QString key(const QString &path);
    QString serverName(const QString &path) const; // empty for a table file
    void closeTablesChangingBackend(const std::map<QString, QString> &serverNames,
                                    const std::shared_ptr<server::Connection> &server);

    std::shared_ptr<server::Connection> m_server; // in office mode
    std::map<QString, QString> m_serverNames;     // key -> name on the server
    std::map<QString, std::unique_ptr<RecordTable>> m_tables;
    QString m_current;
    RecordTable *m_currentTable = nullptr; // the table m_current names, looked up once per SelectTable
};

// Keeps the current table and the record pointer of one open table while a walk moves them, and puts both back
// when it goes, also when the walk stops with a PlatformError. Selects that table.
class KeptPosition {
public:
    explicit KeptPosition(const QString &path);
    ~KeptPosition();
    KeptPosition(const KeptPosition &) = delete;
    KeptPosition &operator=(const KeptPosition &) = delete;

private:
    QString m_path;
    QString m_previousTable;
    int m_pointer;
};

} // namespace platform
