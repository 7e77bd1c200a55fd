#include "platform/store/server/ServerTable.h"

#include "platform/store/server/ServerSchema.h"

#include <algorithm>
#include <bit>

namespace platform {

using server::columnName;
using server::Params;
using server::Result;

namespace {

constexpr int kBlockSize = 1000; // records read ahead when the pointer leaves the cached block
constexpr int kIdsPerRead = 1000;
constexpr int kFoundPerRead = 64;

quint64 columnBit(int field)
{
    return quint64(1) << field;
}

quint64 allColumns(const std::vector<FieldDef> &fields)
{
    return (columnBit(int(fields.size()) + 1) - 1) & ~quint64(1);
}

} // namespace

ServerTable::ServerTable(std::shared_ptr<server::Connection> db, const QString &name, const QString &path)
    : RecordTable(path), m_db(std::move(db)), m_name(name)
{
    m_quoted = m_db->quoted(name);
    m_fields = server::TableFields(*m_db, name);
    reloadIds();
}

ServerTable::~ServerTable()
{
    m_db->dropAhead(this);
}

Result ServerTable::run(const QString &sql, const Params &params)
{
    return m_db->run(sql, params, m_name);
}

void ServerTable::reloadIds()
{
    forgetBlock();
    m_ids = run(QStringLiteral("SELECT array_agg(id ORDER BY id) FROM %1").arg(m_quoted)).integers(0, 0);
}

bool ServerTable::holds(int record) const
{
    return m_blockStart != 0 && record >= m_blockStart && record < m_blockStart + m_blockRows;
}

QVariant ServerTable::emptyValue(int field) const
{
    return m_fields[size_t(field) - 1].type == FieldType::Text ? QVariant(QString()) : QVariant(QByteArray());
}

QString ServerTable::selectList(quint64 columns) const
{
    QString list;
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (columns & columnBit(int(i) + 1))
            list += ", " + columnName(int(i) + 1);
    return list;
}

// Puts the rows (id, then the version when asked, then the fields of `columns` in field order) where their ids
// stand in the block. The server may hold rows the id list does not know yet; those wait for reloadIds().
void ServerTable::placeRows(const Result &rows, int firstColumn, quint64 columns, bool withVersion)
{
    const size_t width = m_fields.size();
    int n = m_blockStart;
    const int end = m_blockStart + m_blockRows;
    for (int row = 0; row < rows.rows() && n < end; ++row) {
        const qint64 id = rows.integer(row, 0);
        while (n < end && m_ids[size_t(n) - 1] < id)
            ++n;
        if (n == end || m_ids[size_t(n) - 1] != id)
            continue;
        const size_t at = size_t(n - m_blockStart);
        if (withVersion)
            m_blockVersions[at] = rows.integer(row, 1);
        int col = firstColumn;
        for (size_t i = 0; i < width; ++i) {
            if (!(columns & columnBit(int(i) + 1)))
                continue;
            QVariant &value = m_block[at * width + i];
            if (m_fields[i].type == FieldType::Text)
                value = rows.text(row, col++);
            else
                value = rows.bytes(row, col++);
        }
    }
}

QString ServerTable::blockQuery(quint64 columns, bool withVersion) const
{
    return QStringLiteral("SELECT id%1%2 FROM %3 WHERE id BETWEEN $1 AND $2 ORDER BY id")
        .arg(withVersion ? ", version" : "", selectList(columns), m_quoted);
}

Params ServerTable::blockRange(int record, int count) const
{
    return Params() << m_ids[size_t(record) - 1] << m_ids[size_t(record + count) - 2];
}

void ServerTable::loadBlock(int record, int rows, quint64 columns)
{
    const bool walkingOn = m_blockStart != 0 && record == m_blockStart + m_blockRows && rows == kBlockSize;
    forgetBlock();
    m_readColumns = 0;
    const int count = std::min(rows, recordCount() - record + 1);
    const bool sentAhead = walkingOn && m_aheadStart == record && m_db->hasAhead(this);
    if (sentAhead)
        columns = m_aheadColumns;
    const Result found =
        sentAhead ? m_db->takeAhead(m_name) : run(blockQuery(columns, true), blockRange(record, count));
    m_block.assign(size_t(count) * m_fields.size(), QVariant());
    m_blockVersions.assign(size_t(count), 0);
    m_blockStart = record;
    m_blockRows = count;
    m_blockColumns = columns;
    placeRows(found, 2, columns, true);
    if (walkingOn)
        sendNextBlockAhead();
}

void ServerTable::sendNextBlockAhead()
{
    m_aheadStart = m_blockStart + m_blockRows;
    m_aheadColumns = m_blockColumns;
    if (m_aheadStart <= recordCount())
        m_db->sendAhead(blockQuery(m_aheadColumns, true),
                        blockRange(m_aheadStart, std::min(kBlockSize, recordCount() - m_aheadStart + 1)), this);
}

void ServerTable::loadColumn(int field)
{
    placeRows(run(blockQuery(columnBit(field), false), blockRange(m_blockStart, m_blockRows)), 1, columnBit(field),
              false);
    m_blockColumns |= columnBit(field);
}

QVariant ServerTable::read(int record, int field)
{
    checkField(field);
    if (record < 1 || record > recordCount()) // past the last record every field reads empty
        return emptyValue(field);
    if (!holds(record))
        loadBlock(record, kBlockSize, m_readColumns | columnBit(field));
    m_readColumns |= columnBit(field);
    if (!(m_blockColumns & columnBit(field)))
        loadColumn(field);
    const QVariant &value = m_block[size_t(record - m_blockStart) * m_fields.size() + size_t(field) - 1];
    return value.isValid() ? value : emptyValue(field); // a row another workstation removed reads empty
}

qint64 ServerTable::version(int record)
{
    if (record < 1 || record > recordCount())
        return 0;
    if (m_writtenId != 0 && idAt(record) == m_writtenId)
        return m_writtenVersion;
    if (!holds(record))
        loadBlock(record, kBlockSize, m_readColumns);
    return m_blockVersions[size_t(record - m_blockStart)];
}

bool ServerTable::refresh(int record)
{
    if (record < 1 || record > recordCount())
        return false;
    loadBlock(record, 1, allColumns(m_fields));
    return m_blockVersions[0] != 0;
}

std::vector<RecordValues> ServerTable::readRecords(const std::vector<int> &records, const std::vector<int> &fields)
{
    quint64 columns = 0;
    for (int field : fields) {
        checkField(field);
        columns |= columnBit(field);
    }
    std::vector<RecordValues> values;
    values.reserve(records.size());
    for (size_t first = 0; first < records.size(); first += kIdsPerRead) {
        const size_t last = std::min(records.size(), first + kIdsPerRead);
        std::vector<qint64> ids;
        for (size_t i = first; i < last; ++i)
            ids.push_back(idAt(records[i]));
        const Result found =
            run(QStringLiteral("SELECT id%1 FROM %2 WHERE id = ANY($1) ORDER BY id").arg(selectList(columns), m_quoted),
                Params() << ids);
        std::vector<qint64> foundIds;
        for (int row = 0; row < found.rows(); ++row)
            foundIds.push_back(found.integer(row, 0));
        for (qint64 id : ids) {
            const auto at = std::lower_bound(foundIds.begin(), foundIds.end(), id);
            const int row = at != foundIds.end() && *at == id && id != 0 ? int(at - foundIds.begin()) : -1;
            RecordValues record;
            for (int field : fields) {
                const int col = 1 + std::popcount(columns & (columnBit(field) - 1)); // the selected columns in order
                if (row < 0)
                    record << emptyValue(field);
                else if (m_fields[size_t(field) - 1].type == FieldType::Text)
                    record << found.text(row, col);
                else
                    record << found.bytes(row, col);
            }
            values.push_back(std::move(record));
        }
    }
    return values;
}

void ServerTable::makeIndex(int field)
{
    // Making an index waits for the writes of other workstations; an index that exists is only looked up.
    const QString index = m_db->quoted(m_name + "_" + columnName(field));
    try {
        if (run("SELECT to_regclass($1)", Params() << index).isNull(0, 0))
            run(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)").arg(index, m_quoted, columnName(field)));
    } catch (const PlatformError &) {
        // without the right to make an index (or while the table is busy) the server searches the rows
    }
}

// The unique index on the field's key, made when missing (it needs the owner's rights); rows that already share a key
// are told, and then no index is made.
QStringList ServerTable::keepUnique(int field, UniqueKey key)
{
    checkTextField(field);
    try {
        return server::MakeUniqueIndex(*m_db, m_name, field, key);
    } catch (const DuplicateValueError &) {
        return keepUnique(field, key); // another workstation added a namesake while the index was being made
    } catch (const PlatformError &) {
        return {}; // without the owner's right to make it, the index is the owner's set-up to make
    }
}

// The server answers which rows hold the text, in id order; the first of them that is one of our records wins.
int ServerTable::findByValue(int field, const QString &text)
{
    checkTextField(field);
    const QString sql = QStringLiteral("SELECT id FROM %1 WHERE %2 = $1 AND id > $2 ORDER BY id LIMIT %3")
                            .arg(m_quoted, columnName(field))
                            .arg(kFoundPerRead);
    qint64 after = 0;
    for (;;) {
        const Result found = run(sql, Params() << text << after);
        for (int row = 0; row < found.rows(); ++row)
            if (const int record = recordOf(found.integer(row, 0)))
                return record;
        if (found.rows() < kFoundPerRead)
            return 0;
        after = found.integer(found.rows() - 1, 0);
    }
}

} // namespace platform
