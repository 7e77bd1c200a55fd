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
#include "platform/store/PlatformError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform {

enum class FieldType { Text, Bytes };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
};

// A record value per field, in field order: QString for text fields, QByteArray for byte fields.
using RecordValues = QVariantList;

// A condition reads the record under test through the store's ReadField and answers yes or no.
using RecordCondition = std::function<bool()>;

class RecordTable;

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
    static void CreateTable(const QString &path, const std::vector<FieldDef> &fields);
    // Removes what a creation cut short left behind (files that never carried a table's real name).
    static void RemoveCreationLeftovers(const QString &path);
    // A companion whose table file is missing is renamed "<companion>.无数据表-<date>-<time>", so that a table
    // created in its place finds no companion and the bytes stay on disk. Returns the new name, or the empty
    // text when there was no such companion.
    static QString SetAsideLoneCompanion(const QString &path);
    static QString CompanionPath(const QString &path);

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
    void DeleteRecord();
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
    void CopyRecords(const QString &targetPath, const RecordCondition &condition = {},
                     const QStringList &fieldNames = {});

private:
    RecordTable &current();
    static QString key(const QString &path);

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
