/*
 * Changes the records of a table file and its companion. Every change runs inside a Transaction,
 * which begins an immediate transaction, makes sure the highest-id mark exists, rolls back unless
 * committed and always drops the cached block. addRows inserts text fields into tf_records and
 * non-empty byte values into the companion, giving each row an id above any id the file ever held.
 * modify rewrites every field of one record, and the conditional writes compare the expected
 * version with 0. purge and clear reload the ids because they renumber the records.
 */
#include "platform/store/sqlite/SqliteTable.h"

#include <QDir>

// Writing records: every change is one transaction of the table file and its companion, and the cached block is
// dropped with it.
namespace platform {

using sqlite::exec;
using sqlite::Statement;
using tablefile::columnName;

namespace {

// The highest id ever given is kept in the file: SQLite alone gives the highest id in use plus one, which hands a
// deleted last record's id to the next record. A file made before the mark existed gets it with its first
// change, from the ids it holds then.
void keepIdMark(sqlite3 *db, const QString &path)
{
    exec(db, "CREATE TABLE IF NOT EXISTS tf_highest_id(id INTEGER NOT NULL)", path);
    // The insert runs only while the mark table is empty, seeding it with the largest id in
    // tf_records, or 0 for an empty table.
    exec(db,
         "INSERT INTO tf_highest_id(id) SELECT coalesce(max(id), 0) FROM tf_records "
         "WHERE NOT EXISTS (SELECT 1 FROM tf_highest_id)",
         path);
}

} // namespace

class SqliteTable::Transaction {
public:
    explicit Transaction(SqliteTable &table) : m_table(table)
    {
        // IMMEDIATE takes the write lock at once; the mark is created inside the same transaction.
        exec(table.m_db, "BEGIN IMMEDIATE", table.m_path);
        keepIdMark(table.m_db, table.m_path);
    }
    ~Transaction()
    {
        // Runs on every uncommitted exit, including unwinding from a throw; the result of ROLLBACK
        // is not checked.
        if (!m_done)
            sqlite3_exec(m_table.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        // The block is dropped whether or not the change was committed.
        m_table.m_blockStart = 0;
    }
    void commit()
    {
        exec(m_table.m_db, "COMMIT", m_table.m_path);
        m_done = true;
    }

private:
    SqliteTable &m_table;
    bool m_done = false;
};

void SqliteTable::writeBytes(qint64 id, const RecordValues &values)
{
    if (!hasBytes())
        return;
    // Example: fields [Text, Bytes, Bytes] give columns "id, f2, f3" and params "?1, ?2, ?3";
    // INSERT OR REPLACE overwrites an existing row for the id.
    QString columns = "id", params = "?1";
    int p = 1;
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].type == FieldType::Bytes) {
            columns += ", " + columnName(int(i) + 1);
            params += QStringLiteral(", ?%1").arg(++p);
        }
    Statement q(m_db, QStringLiteral("INSERT OR REPLACE INTO edt.tf_bytes(%1) VALUES(%2)").arg(columns, params),
                m_path);
    q.bind(1, id);
    p = 1;
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].type == FieldType::Bytes)
            q.bind(++p, values[qsizetype(i)].toByteArray());
    q.step();
}

namespace {

qint64 byteMask(const std::vector<FieldDef> &fields, const RecordValues &values)
{
    qint64 mask = 0;
    // Example: fields [Text, Bytes] with a non-empty second value give 0b100 = 4. An empty value
    // leaves its bit clear, so read() answers empty without looking in the companion.
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].type == FieldType::Bytes && !values[qsizetype(i)].toByteArray().isEmpty())
            mask |= qint64(1) << (i + 1);
    return mask;
}

} // namespace

qint64 SqliteTable::highestId()
{
    // Example: a mark of 10 and records up to 7 (the last ones purged) give 10, so the next new id
    // is 11.
    Statement q(m_db,
                "SELECT max(coalesce((SELECT max(id) FROM tf_highest_id), 0), "
                "coalesce((SELECT max(id) FROM tf_records), 0))",
                m_path);
    q.step();
    return q.integer(0);
}

void SqliteTable::add(const std::vector<RecordValues> &rows, const std::vector<qint64> &ids)
{
    if (!ids.empty() && ids.size() != rows.size())
        throw PlatformError(QStringLiteral("写入数据表 %1 的记录编号个数不符").arg(QDir::toNativeSeparators(m_path)));
    size_t row = 0;
    // Hands out the rows in order and returns false once all are given.
    addRows([&](RecordValues &values, qint64 &id) {
        if (row == rows.size())
            return false;
        values = rows[row];
        id = ids.empty() ? 0 : ids[row];
        ++row;
        return true;
    });
}

void SqliteTable::addEach(const std::function<bool(RecordValues &)> &next)
{
    addRows([&](RecordValues &values, qint64 &id) {
        id = 0;
        return next(values);
    });
}

// Adds what `next` hands out in one transaction: each row's values and its id, 0 for a new one.
void SqliteTable::addRows(const std::function<bool(RecordValues &, qint64 &)> &next)
{
    // The statement binds id at ?1 and bytemask at ?2, then the text fields from ?3 on in field
    // order.
    QString columns = "id, bytemask", params = "?1, ?2";
    int p = 2;
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].type == FieldType::Text) {
            columns += ", " + columnName(int(i) + 1);
            params += QStringLiteral(", ?%1").arg(++p);
        }
    Transaction t(*this);
    qint64 highest = highestId();
    Statement q(m_db, QStringLiteral("INSERT INTO tf_records(%1) VALUES(%2)").arg(columns, params), m_path);
    std::vector<qint64> added;
    RecordValues values;
    qint64 given = 0;
    while (next(values, given)) {
        checkValues(values);
        const qint64 id = given == 0 ? highest + 1 : given;
        // Example: with highest at 10, given ids 12 then 11 fail at 11; the throw leaves
        // Transaction to roll back every row of the call.
        if (id <= highest)
            throw PlatformError(
                QStringLiteral("写入数据表 %1 的记录编号 %2 已经用过").arg(QDir::toNativeSeparators(m_path)).arg(id));
        highest = id;
        const qint64 mask = byteMask(m_fields, values);
        q.bind(1, id);
        q.bind(2, mask);
        p = 2;
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].type == FieldType::Text)
                q.bind(++p, values[qsizetype(i)].toString());
        q.step();
        q.reset();
        added.push_back(id);
        if (mask)
            writeBytes(id, values);
    }
    // The mark is stored even when no row was added, in which case it is unchanged.
    Statement mark(m_db, "UPDATE tf_highest_id SET id = ?1", m_path);
    mark.bind(1, highest);
    mark.step();
    t.commit();
    // m_ids grows only after the commit; each new id is above the last, so the list stays
    // ascending, as firstListed's binary search needs.
    m_ids.insert(m_ids.end(), added.begin(), added.end());
}

void SqliteTable::modify(int record, const RecordValues &values)
{
    checkValues(values);
    if (record < 1 || record > recordCount())
        throw PlatformError(QStringLiteral("没有可修改的当前记录（数据表 %1）").arg(QDir::toNativeSeparators(m_path)));
    const qint64 id = m_ids[size_t(record) - 1];
    // Example: two text fields give "bytemask = ?1, f1 = ?2, f2 = ?3", and the id binds at ?4.
    QString assignments = "bytemask = ?1";
    int p = 1;
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].type == FieldType::Text)
            assignments += QStringLiteral(", %1 = ?%2").arg(columnName(int(i) + 1)).arg(++p);
    Transaction t(*this);
    Statement q(m_db, QStringLiteral("UPDATE tf_records SET %1 WHERE id = ?%2").arg(assignments).arg(p + 1), m_path);
    const qint64 mask = byteMask(m_fields, values);
    q.bind(1, mask);
    p = 1;
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].type == FieldType::Text)
            q.bind(++p, values[qsizetype(i)].toString());
    q.bind(p + 1, id);
    q.step();
    // The companion row is replaced when the mask is non-zero and deleted otherwise, so a record
    // whose byte values are all empty keeps no row there.
    if (hasBytes()) {
        if (mask) {
            writeBytes(id, values);
        } else {
            Statement del(m_db, "DELETE FROM edt.tf_bytes WHERE id = ?1", m_path);
            del.bind(1, id);
            del.step();
        }
    }
    t.commit();
}

void SqliteTable::addRecord(const RecordValues &values)
{
    add({values});
}

WriteOutcome SqliteTable::outcomeFor(int record, qint64 expectedVersion) const
{
    if (record < 1 || record > recordCount())
        return WriteOutcome::Gone;
    // Since every record is at version 0, an expected version of 0 writes and any other reports
    // Changed; an out-of-range record reports Gone.
    return expectedVersion == 0 ? WriteOutcome::Written : WriteOutcome::Changed;
}

WriteOutcome SqliteTable::modifyIf(int record, qint64 expectedVersion, const RecordValues &values)
{
    const WriteOutcome outcome = outcomeFor(record, expectedVersion);
    if (outcome == WriteOutcome::Written)
        modify(record, values);
    return outcome;
}

WriteOutcome SqliteTable::markDeletedIf(int record, qint64 expectedVersion)
{
    const WriteOutcome outcome = outcomeFor(record, expectedVersion);
    if (outcome == WriteOutcome::Written)
        markDeleted(record);
    return outcome;
}

bool SqliteTable::refresh(int record)
{
    // Only the cached block is dropped; the result tells whether the record number is in range.
    m_blockStart = 0;
    return record >= 1 && record <= recordCount();
}

void SqliteTable::markDeleted(int record)
{
    if (record < 1 || record > recordCount())
        return;
    // A record marked deleted stays in m_ids and keeps its number until purge.
    Transaction t(*this);
    Statement q(m_db, "UPDATE tf_records SET deleted = 1 WHERE id = ?1", m_path);
    q.bind(1, m_ids[size_t(record) - 1]);
    q.step();
    t.commit();
}

void SqliteTable::purge()
{
    Transaction t(*this);
    exec(m_db, "DELETE FROM tf_records WHERE deleted <> 0", m_path);
    if (hasBytes())
        exec(m_db, "DELETE FROM edt.tf_bytes WHERE id NOT IN (SELECT id FROM tf_records)", m_path);
    t.commit();
    loadIds();
}

void SqliteTable::clear()
{
    Transaction t(*this);
    // tf_highest_id is kept, so ids are not handed out again after clearing.
    exec(m_db, "DELETE FROM tf_records", m_path);
    if (hasBytes())
        exec(m_db, "DELETE FROM edt.tf_bytes", m_path);
    t.commit();
    loadIds();
}

} // namespace platform
