/*
 * Adds, changes, flags and removes a RecordTable's records. Text fields go to tf_records, byte
 * fields to the companion's tf_bytes row with the same id, and bytemask records which byte fields
 * hold data. checkValues guards every add and modify. m_ids, which maps record numbers to row ids,
 * is extended after a committed add and reloaded after purge or clear.
 */
#include "platform/RecordTable.h"

#include <QDir>

// Writing records: every change is one transaction of the table file and its companion, and the cached block is
// dropped with it.
namespace platform {

using sqlite::exec;
using sqlite::Statement;
using tablefile::columnName;

class RecordTable::Transaction {
public:
    // IMMEDIATE takes the write lock at the start, so a busy file fails here before any statement
    // runs.
    explicit Transaction(RecordTable &table) : m_table(table) { exec(table.m_db, "BEGIN IMMEDIATE", table.m_path); }
    ~Transaction()
    {
        // m_done is set only once COMMIT has returned, so leaving the scope any other way rolls
        // back.
        if (!m_done)
            sqlite3_exec(m_table.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_table.m_blockStart = 0;
    }
    void commit()
    {
        exec(m_table.m_db, "COMMIT", m_table.m_path);
        m_done = true;
    }

private:
    RecordTable &m_table;
    bool m_done = false;
};

void RecordTable::checkValues(const RecordValues &values) const
{
    // Each value may also be an invalid QVariant, which stands for an empty field of either type.
    if (values.size() != qsizetype(m_fields.size()))
        throw PlatformError(QStringLiteral("写入数据表 %1 的值有 %2 个，应为 %3 个")
                                .arg(QDir::toNativeSeparators(m_path))
                                .arg(values.size())
                                .arg(m_fields.size()));
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const bool wantBytes = m_fields[i].type == FieldType::Bytes;
        const QMetaType::Type got = QMetaType::Type(values[qsizetype(i)].typeId());
        const bool ok = wantBytes ? got == QMetaType::QByteArray || !values[qsizetype(i)].isValid()
                                  : got == QMetaType::QString || !values[qsizetype(i)].isValid();
        if (!ok)
            throw PlatformError(QStringLiteral("写入数据表 %1 的第 %2 个字段类型不符")
                                    .arg(QDir::toNativeSeparators(m_path))
                                    .arg(i + 1));
    }
}

void RecordTable::writeBytes(qint64 id, const RecordValues &values)
{
    if (!hasBytes())
        return;
    // Builds one column and parameter per byte field. For fields [Text, Bytes], that gives "id, "
    // plus columnName(2), with parameters ?1, ?2. OR REPLACE lets a modify overwrite an existing
    // row.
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
    // The binding order must match the order of the column list built above.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].type == FieldType::Bytes)
            q.bind(++p, values[qsizetype(i)].toByteArray());
    q.step();
}

namespace {

// Bit i+1 marks field i as a non-empty byte field, so bit 0 is never set. For fields [Text, Bytes,
// Bytes] where only the second byte field is empty, the mask is 1<<2, which is 4.
qint64 byteMask(const std::vector<FieldDef> &fields, const RecordValues &values)
{
    qint64 mask = 0;
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].type == FieldType::Bytes && !values[qsizetype(i)].toByteArray().isEmpty())
            mask |= qint64(1) << (i + 1);
    return mask;
}

} // namespace

void RecordTable::add(const std::vector<RecordValues> &rows)
{
    auto row = rows.begin();
    addEach([&](RecordValues &values) {
        // Feeds the rows to addEach one at a time; an empty vector commits an empty transaction.
        if (row == rows.end())
            return false;
        values = *row++;
        return true;
    });
}

void RecordTable::addEach(const std::function<bool(RecordValues &)> &next)
{
    QString columns = "bytemask", params = "?1";
    int p = 1;
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].type == FieldType::Text) {
            columns += ", " + columnName(int(i) + 1);
            params += QStringLiteral(", ?%1").arg(++p);
        }
    Transaction t(*this);
    Statement q(m_db, QStringLiteral("INSERT INTO tf_records(%1) VALUES(%2)").arg(columns, params), m_path);
    std::vector<qint64> added;
    RecordValues values;
    while (next(values)) {
        checkValues(values);
        const qint64 mask = byteMask(m_fields, values);
        q.bind(1, mask);
        p = 1;
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].type == FieldType::Text)
                q.bind(++p, values[qsizetype(i)].toString());
        q.step();
        q.reset();
        // Ids are collected here and appended to m_ids only after the commit. A throw rolls the
        // table back and leaves m_ids as it was.
        added.push_back(sqlite3_last_insert_rowid(m_db));
        // A record whose byte fields are all empty gets no tf_bytes row.
        if (mask)
            writeBytes(added.back(), values);
    }
    t.commit();
    m_ids.insert(m_ids.end(), added.begin(), added.end());
}

void RecordTable::modify(int record, const RecordValues &values)
{
    // Values are checked before the record number, so a bad value throws even for a missing
    // record.
    checkValues(values);
    if (record < 1 || record > recordCount())
        throw PlatformError(QStringLiteral("没有可修改的当前记录（数据表 %1）").arg(QDir::toNativeSeparators(m_path)));
    const qint64 id = m_ids[size_t(record) - 1];
    QString assignments = "bytemask = ?1";
    int p = 1;
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].type == FieldType::Text)
            assignments += QStringLiteral(", %1 = ?%2").arg(columnName(int(i) + 1)).arg(++p);
    Transaction t(*this);
    // The id takes the parameter after the last text field. With two text fields p is 3, so the id
    // binds to ?4.
    Statement q(m_db, QStringLiteral("UPDATE tf_records SET %1 WHERE id = ?%2").arg(assignments).arg(p + 1), m_path);
    const qint64 mask = byteMask(m_fields, values);
    q.bind(1, mask);
    p = 1;
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].type == FieldType::Text)
            q.bind(++p, values[qsizetype(i)].toString());
    q.bind(p + 1, id);
    q.step();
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

void RecordTable::markDeleted(int record)
{
    // An out-of-range record number is ignored here, whereas modify throws for it.
    if (record < 1 || record > recordCount())
        return;
    Transaction t(*this);
    Statement q(m_db, "UPDATE tf_records SET deleted = 1 WHERE id = ?1", m_path);
    q.bind(1, m_ids[size_t(record) - 1]);
    q.step();
    t.commit();
}

void RecordTable::purge()
{
    Transaction t(*this);
    exec(m_db, "DELETE FROM tf_records WHERE deleted <> 0", m_path);
    if (hasBytes())
        exec(m_db, "DELETE FROM edt.tf_bytes WHERE id NOT IN (SELECT id FROM tf_records)", m_path);
    t.commit();
    // Reloads the ids because removing rows shifts the record numbers.
    loadIds();
}

void RecordTable::clear()
{
    Transaction t(*this);
    exec(m_db, "DELETE FROM tf_records", m_path);
    if (hasBytes())
        exec(m_db, "DELETE FROM edt.tf_bytes", m_path);
    t.commit();
    loadIds();
}

} // namespace platform
