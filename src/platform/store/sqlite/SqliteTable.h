#pragma once
// The SQLite backend of the record store: a table in a ".edb" file with its ".edt" companion, its connection and a
// block of cached rows.
#include "platform/store/sqlite/SqliteStatement.h"
#include "platform/store/table/RecordTable.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace platform {

namespace tablefile {
constexpr int kApplicationId = 0x54464442; // "TFDB": marks a table file of this program
constexpr int kFormatVersion = 1;
inline QString columnName(int n)
{
    return QStringLiteral("f%1").arg(n);
}
// The companion that holds a table file's byte fields: "<name>.edt" beside "<name>.edb".
QString companionPath(const QString &path);
} // namespace tablefile

// A table kept in a file (and its companion): the SQLite backend. The only writer of its files, so every record
// is at version 0 and a conditional write finds what it expects.
class SqliteTable : public RecordTable {
public:
    explicit SqliteTable(const QString &path);
    ~SqliteTable() override;

    QVariant read(int record, int field) override;
    qint64 version(int record) override;
    std::vector<RecordValues> readRecords(const std::vector<int> &records, const std::vector<int> &fields) override;
    void addRecord(const RecordValues &values) override;
    void addEach(const std::function<bool(RecordValues &)> &next) override;
    // Appends the rows with new ids, or with the given ones (one per row, ascending and above every id the table
    // ever held: a copy keeping the ids of its source).
    void add(const std::vector<RecordValues> &rows, const std::vector<qint64> &ids = {});
    void modify(int record, const RecordValues &values) override;
    void markDeleted(int record) override;
    WriteOutcome modifyIf(int record, qint64 expectedVersion, const RecordValues &values) override;
    WriteOutcome markDeletedIf(int record, qint64 expectedVersion) override;
    bool refresh(int record) override;
    void reloadIds() override;
    void purge() override;
    void clear() override;
    // Index look-ups (SqliteTableIndex.cpp).
    void makeIndex(int field) override;
    int findByValue(int field, const QString &text) override;
    QStringList keepUnique(int field, UniqueKey key) override;

    static void create(const QString &path, const std::vector<FieldDef> &fields);
    static void removeCreationLeftovers(const QString &path);
    static void remove(const QString &path); // the table file and its companion

private:
    class Transaction;
    void loadFields();
    QString attachCompanion();
    void loadIds();
    void loadBlock(int record, int field);
    void loadColumn(int field);
    static QVariant cachedText(const sqlite::Statement &q, int col);
    sqlite::Statement &blockQuery(quint64 columns, bool withByteMask);
    RecordValues readRecord(int record, const std::vector<int> &fields, quint64 columns);
    QByteArray readBytes(int record, int field);
    void writeBytes(qint64 id, const RecordValues &values);
    qint64 highestId();
    void addRows(const std::function<bool(RecordValues &, qint64 &)> &next);
    WriteOutcome outcomeFor(int record, qint64 expectedVersion) const;
    int firstListed(const QString &sql, const QString &text);
    int walkFor(int field, const QString &text);
    [[noreturn]] void fail(const QString &what) const;

    sqlite3 *m_db = nullptr;
    // The cached block: up to kBlockSize rows from m_blockStart on, holding the values of the text fields in
    // m_blockColumns (bit n for field n). A block loads the text fields that were read in the block before it,
    // plus the one asked for; a field asked for later is loaded for the whole block on its own. So a walk that
    // reads one field converts only that field, and a walk that reads every field fetches whole rows.
    int m_blockStart = 0; // record number of the first cached row; 0 = nothing cached
    int m_blockRows = 0;
    quint64 m_blockColumns = 0;
    quint64 m_readColumns = 0;     // text fields read since the block was loaded
    std::vector<QVariant> m_block; // the cached rows one after the other, one value per field
    std::vector<qint64> m_blockByteMask;
    std::map<quint64, std::unique_ptr<sqlite::Statement>> m_blockQueries;  // prepared once per set of columns
    std::map<quint64, std::unique_ptr<sqlite::Statement>> m_recordQueries; // likewise, for readRecord
    std::set<int> m_indexed;                                               // text fields with an index in the file
};

} // namespace platform
