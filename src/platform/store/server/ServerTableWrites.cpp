// Writing records on the office database: one statement per change (committed when it returns), one
// transaction for a batch of additions. The server moves a row's version on with every change, and a conditional
// write names the version it expects in the statement itself, so no other workstation's change is overwritten
// unseen. After every write the cached block is dropped, so the next read is what the server holds.
#include "platform/store/server/ServerSchema.h"
#include "platform/store/server/ServerTable.h"

#include <QDir>

#include <algorithm>

namespace platform {

using server::columnName;
using server::Params;
using server::Result;

namespace {

constexpr int kRowsPerInsert = 200; // rows per INSERT of a batch (each field a parameter; at most 65535)

} // namespace

QString ServerTable::valueList(int firstParam) const
{
    QStringList params;
    for (size_t i = 0; i < m_fields.size(); ++i)
        params << QStringLiteral("$%1").arg(firstParam + int(i));
    return "(" + params.join(", ") + ")";
}

QString ServerTable::assignments(int firstParam) const
{
    QStringList assignments;
    for (size_t i = 0; i < m_fields.size(); ++i)
        assignments << QStringLiteral("%1 = $%2").arg(columnName(int(i) + 1)).arg(firstParam + int(i));
    return assignments.join(", ");
}

void ServerTable::addValues(Params &params, const RecordValues &values) const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].type == FieldType::Text)
            params << values[qsizetype(i)].toString();
        else
            params << values[qsizetype(i)].toByteArray();
    }
}

QString ServerTable::insertInto(int rows) const
{
    QStringList columns, tuples;
    for (size_t i = 0; i < m_fields.size(); ++i)
        columns << columnName(int(i) + 1);
    for (int row = 0; row < rows; ++row)
        tuples << valueList(1 + row * int(m_fields.size()));
    return QStringLiteral("INSERT INTO %1(%2) VALUES %3 RETURNING id, version")
        .arg(m_quoted, columns.join(", "), tuples.join(", "));
}

// The ids come from the table's sequence, so the new ones follow every id this list holds; a list that missed
// other workstations' rows in between still stays in order.
void ServerTable::appendIds(std::vector<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    const size_t before = m_ids.size();
    m_ids.insert(m_ids.end(), ids.begin(), ids.end());
    if (before > 0 && !ids.empty() && ids.front() < m_ids[before - 1])
        std::inplace_merge(m_ids.begin(), m_ids.begin() + qsizetype(before), m_ids.end());
}

void ServerTable::noteWritten(qint64 id, qint64 version)
{
    m_writtenId = id;
    m_writtenVersion = version;
}

void ServerTable::addRecord(const RecordValues &values)
{
    checkValues(values);
    Params params;
    addValues(params, values);
    const Result added = run(insertInto(1), params);
    appendIds({added.integer(0, 0)});
    noteWritten(added.integer(0, 0), added.integer(0, 1));
}

void ServerTable::addEach(const std::function<bool(RecordValues &)> &next)
{
    std::vector<qint64> added;
    struct {
        qint64 id = 0, version = 0;
    } last; // the last record added, which becomes the current one
    server::Transaction transaction(*m_db, m_name);
    Params params;
    int rows = 0;
    const auto insert = [&] {
        const Result ids = run(insertInto(rows), params);
        for (int row = 0; row < ids.rows(); ++row) {
            added.push_back(ids.integer(row, 0));
            if (added.back() > last.id)
                last = {added.back(), ids.integer(row, 1)};
        }
        params = Params();
        rows = 0;
    };
    RecordValues values;
    while (next(values)) {
        checkValues(values);
        addValues(params, values);
        if (++rows == kRowsPerInsert)
            insert();
    }
    if (rows > 0)
        insert();
    transaction.commit();
    appendIds(std::move(added));
    if (last.id != 0)
        noteWritten(last.id, last.version);
}

void ServerTable::modify(int record, const RecordValues &values)
{
    checkValues(values);
    if (record < 1 || record > recordCount())
        throw PlatformError(QStringLiteral("没有可修改的当前记录（数据表 %1）").arg(QDir::toNativeSeparators(m_path)));
    Params params;
    params << idAt(record);
    addValues(params, values);
    forgetBlock();
    const Result changed =
        run(QStringLiteral("UPDATE %1 SET %2 WHERE id = $1 RETURNING version").arg(m_quoted, assignments(2)), params);
    if (changed.rows() == 0)
        throw PlatformError(
            QStringLiteral("这条记录已在别的电脑上被删除，没有修改：办公室数据库中的数据表 %1").arg(m_name));
    noteWritten(idAt(record), changed.integer(0, 0));
}

void ServerTable::markDeleted(int record)
{
    if (record < 1 || record > recordCount())
        return;
    forgetBlock();
    run(QStringLiteral("UPDATE %1 SET deleted = true WHERE id = $1").arg(m_quoted), Params() << idAt(record));
}

// A write that found no row of the id and version tells which of the two moved on.
WriteOutcome ServerTable::refusal(qint64 id)
{
    const bool stored = run(QStringLiteral("SELECT 1 FROM %1 WHERE id = $1").arg(m_quoted), Params() << id).rows() > 0;
    return stored ? WriteOutcome::Changed : WriteOutcome::Gone;
}

WriteOutcome ServerTable::modifyIf(int record, qint64 expectedVersion, const RecordValues &values)
{
    checkValues(values);
    if (record < 1 || record > recordCount())
        return WriteOutcome::Gone;
    Params params;
    params << idAt(record) << expectedVersion;
    addValues(params, values);
    forgetBlock();
    const Result changed = run(QStringLiteral("UPDATE %1 SET %2 WHERE id = $1 AND version = $2 RETURNING version")
                                   .arg(m_quoted, assignments(3)),
                               params);
    if (changed.rows() != 1)
        return refusal(idAt(record));
    noteWritten(idAt(record), changed.integer(0, 0));
    return WriteOutcome::Written;
}

WriteOutcome ServerTable::markDeletedIf(int record, qint64 expectedVersion)
{
    if (record < 1 || record > recordCount())
        return WriteOutcome::Gone;
    forgetBlock();
    const Result changed =
        run(QStringLiteral("UPDATE %1 SET deleted = true WHERE id = $1 AND version = $2").arg(m_quoted),
            Params() << idAt(record) << expectedVersion);
    return changed.changedRows() == 1 ? WriteOutcome::Written : refusal(idAt(record));
}

void ServerTable::purge()
{
    run(QStringLiteral("DELETE FROM %1 WHERE deleted").arg(m_quoted));
    reloadIds();
}

// The sequence goes on where it was: the ids of the cleared rows are never given again.
void ServerTable::clear()
{
    forgetBlock();
    run(QStringLiteral("TRUNCATE %1").arg(m_quoted));
    m_ids.clear();
}

} // namespace platform
