/*
 * Opens a table file and serves its records by record number, counted from 1, which indexes m_ids,
 * the ascending ids loaded from tf_records. The constructor checks the file's application id,
 * loads the field definitions and ids, and attaches the companion when there are byte fields.
 * read() answers from a cached block of up to kBlockSize consecutive records, filling text columns
 * on demand and byte values from the companion on first request. readRecords() instead runs one
 * prepared query per record inside a single read transaction. Prepared statements are kept per
 * column set and must be finalised before the connection closes.
 */
#include "platform/store/sqlite/SqliteTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <bit>

namespace platform {

// Only a trailing ".edb" in any letter case is replaced. For example, "dir/People.EDB" gives
// "dir/People.edt", while "x.db" gives "x.db.edt".
QString tablefile::companionPath(const QString &path)
{
    QString companion = path;
    if (companion.endsWith(".edb", Qt::CaseInsensitive))
        companion.chop(4);
    return companion + ".edt";
}

using sqlite::exec;
using sqlite::Statement;
using sqlite::StepsEnded;

namespace {

using tablefile::columnName;
using tablefile::kApplicationId;

constexpr int kBlockSize = 512; // records read ahead when the pointer leaves the cached block

// Sets of fields as bits: bit n for field n, as the byte mask of a record has them.
quint64 columnBit(int field)
{
    return quint64(1) << field;
}

quint64 textColumns(const std::vector<FieldDef> &fields)
{
    // Example: fields [Text, Bytes, Text] set bits 1 and 3, giving 0b1010 = 10.
    quint64 columns = 0;
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].type == FieldType::Text)
            columns |= columnBit(int(i) + 1);
    return columns;
}

} // namespace

SqliteTable::SqliteTable(const QString &path) : RecordTable(path)
{
    // A missing file is reported as missing before any connection is made.
    if (!QFileInfo::exists(path))
        throw PlatformError(QStringLiteral("数据表文件不存在：%1").arg(QDir::toNativeSeparators(path)));
    m_db = sqlite::openConnection(path, false);
    // The constructor's catch closes m_db, because the destructor does not run when a constructor
    // throws.
    try {
        Statement id(m_db, "PRAGMA application_id", path);
        if (!id.step() || id.integer(0) != kApplicationId)
            fail(QStringLiteral("不是本程序的数据表文件"));
        loadFields();
        loadIds();
        // Only a table with byte fields needs its companion; the companion must exist and pass
        // attachCompanion's checks.
        if (hasBytes()) {
            const QString companion = QFileInfo(tablefile::companionPath(path)).fileName();
            if (!QFileInfo::exists(tablefile::companionPath(path)))
                fail(QStringLiteral("缺少附属文件 %1").arg(companion));
            if (const QString problem = attachCompanion(); !problem.isEmpty())
                fail(QStringLiteral("附属文件 %1 %2").arg(companion, problem));
        }
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

// The companion is checked as the table is, when it is opened: that it is one, that it holds the byte fields,
// and that every record with bytes has them there. Returns what is wrong, or the empty text.
QString SqliteTable::attachCompanion()
{
    const QString companion = tablefile::companionPath(m_path);
    QStringList present;
    try {
        sqlite::attachCompanion(m_db, companion);
        Statement columns(m_db, "PRAGMA edt.table_info(tf_bytes)", companion);
        // An absent tf_bytes yields no rows here, which leaves present empty and fails the check
        // below.
        while (columns.step())
            present << columns.text(1);
    } catch (const PlatformError &error) {
        return QStringLiteral("已损坏：%1").arg(error.message());
    }
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].type == FieldType::Bytes && !present.contains(columnName(int(i) + 1)))
            return QStringLiteral("是空文件，或者不是这个数据表的附属文件");
    // A record with any bit set in its bytemask must have a row in the companion.
    Statement missing(m_db,
                      "SELECT count(*) FROM tf_records WHERE bytemask <> 0 "
                      "AND id NOT IN (SELECT id FROM edt.tf_bytes)",
                      m_path);
    missing.step();
    if (missing.integer(0) > 0)
        return QStringLiteral("缺少 %1 条记录的相片等数据").arg(missing.integer(0));
    return {};
}

SqliteTable::~SqliteTable()
{
    m_blockQueries.clear(); // a connection closes only when its statements are finalised
    m_recordQueries.clear();
    sqlite3_close(m_db);
}

void SqliteTable::fail(const QString &what) const
{
    throw PlatformError(
        QStringLiteral("数据表文件已损坏或不是本程序的文件：%1\n%2").arg(QDir::toNativeSeparators(m_path), what));
}

void SqliteTable::loadFields()
{
    // ORDER BY pos, together with the check below, requires positions 1, 2, 3… with no gap or
    // duplicate; positions 1, 2, 4 fail at the third row.
    Statement q(m_db, "SELECT pos, name, type FROM tf_fields ORDER BY pos", m_path);
    while (q.step()) {
        if (q.integer(0) != qint64(m_fields.size()) + 1)
            fail(QStringLiteral("字段定义不完整"));
        const QString type = q.text(2);
        if (type != "text" && type != "bytes")
            fail(QStringLiteral("未知的字段类型 %1").arg(type));
        m_fields.push_back({q.text(1), type == "bytes" ? FieldType::Bytes : FieldType::Text});
    }
    if (m_fields.empty())
        fail(QStringLiteral("没有字段定义"));
    if (m_fields.size() > 62) // a field is a bit of the 64-bit byte mask
        fail(QStringLiteral("字段多于 62 个"));
}

void SqliteTable::reloadIds()
{
    loadIds();
}

void SqliteTable::loadIds()
{
    // Record numbers are positions in m_ids, so any cached block is dropped when they are rebuilt.
    m_ids.clear();
    m_blockStart = 0;
    Statement q(m_db, "SELECT id FROM tf_records ORDER BY id", m_path);
    while (q.step())
        m_ids.push_back(q.integer(0));
}

Statement &SqliteTable::blockQuery(quint64 columns, bool withByteMask)
{
    // Example: columns {1,3} with the mask give key 0b1011 = 11, and without the mask 0b1010 = 10,
    // so the two get separate statements.
    const quint64 key = columns | (withByteMask ? 1 : 0); // bit 0 names no field
    std::unique_ptr<Statement> &query = m_blockQueries[key];
    if (!query) {
        // The result is id, then bytemask when asked, then the chosen fields in field order;
        // loadBlock and loadColumn read the values by these positions.
        QString list = withByteMask ? "id, bytemask" : "id";
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (columns & columnBit(int(i) + 1))
                list += ", " + columnName(int(i) + 1);
        query = std::make_unique<Statement>(
            m_db,
            QStringLiteral("SELECT %1 FROM tf_records WHERE id >= ?1 ORDER BY id LIMIT %2").arg(list).arg(kBlockSize),
            m_path);
    }
    query->reset();
    return *query;
}

// A value of another type is kept as an invalid value and raised only when that record's field is read, so
// that a walk meets a damaged record where it stands, not at the first record of its block.
QVariant SqliteTable::cachedText(const sqlite::Statement &q, int col)
{
    return q.isText(col) ? QVariant(q.text(col)) : QVariant();
}

void SqliteTable::loadBlock(int record, int field)
{
    // The cache is marked empty first, so a throw below leaves no half-filled block in use.
    m_blockStart = 0;
    // Example: fields 1 and 3 read in the last block and a read of byte field 2 give columns
    // {1,3}; a byte field adds no column.
    const quint64 columns = (m_readColumns | columnBit(field)) & textColumns(m_fields);
    m_readColumns = 0;
    // Example: with 1000 records and record 900 asked for, wanted is min(512, 101) = 101.
    const int wanted = std::min(kBlockSize, recordCount() - record + 1);
    // Every slot starts invalid; byte slots stay invalid until read() fetches them.
    m_block.assign(size_t(wanted) * m_fields.size(), QVariant());
    m_blockByteMask.clear();
    Statement &q = blockQuery(columns, true);
    const StepsEnded ended(q);
    q.bind(1, m_ids[size_t(record) - 1]);
    int n = record;
    while (n < record + wanted && q.step()) {
        // Each row must carry the id m_ids holds for that record; rows removed or added since
        // loadIds would shift the ids and fail here.
        if (q.integer(0) != m_ids[size_t(n) - 1])
            fail(QStringLiteral("记录编号不连续"));
        int col = 2;
        for (size_t i = 0; i < m_fields.size(); ++i) {
            if (!(columns & columnBit(int(i) + 1)))
                continue; // a byte field is read from the companion when first asked for
            // col starts at 2, past id and bytemask.
            m_block[size_t(n - record) * m_fields.size() + i] = cachedText(q, col++);
        }
        m_blockByteMask.push_back(q.integer(1));
        ++n;
    }
    // This can be fewer than wanted when the file holds fewer rows; read() then reports the
    // missing record.
    m_blockRows = n - record;
    m_blockColumns = columns;
    m_blockStart = record;
}

void SqliteTable::loadColumn(int field)
{
    // Without the byte mask, the one field is result column 1, after id.
    Statement &q = blockQuery(columnBit(field), false);
    const StepsEnded ended(q);
    q.bind(1, m_ids[size_t(m_blockStart) - 1]);
    const size_t i = size_t(field) - 1;
    int n = m_blockStart;
    for (; n < m_blockStart + m_blockRows && q.step(); ++n) {
        if (q.integer(0) != m_ids[size_t(n) - 1])
            fail(QStringLiteral("记录编号不连续"));
        m_block[size_t(n - m_blockStart) * m_fields.size() + i] = cachedText(q, 1);
    }
    if (n < m_blockStart + m_blockRows) // rows removed from the file behind our back
        fail(QStringLiteral("第 %1 条记录已不在文件中").arg(n));
    m_blockColumns |= columnBit(field);
}

// Every record reads as version 0; outcomeFor in the writes relies on this.
qint64 SqliteTable::version(int)
{
    return 0;
}

QVariant SqliteTable::read(int record, int field)
{
    checkField(field);
    const FieldDef &def = m_fields[size_t(field) - 1];
    if (record < 1 || record > recordCount()) // past the last record every field reads empty
        return def.type == FieldType::Text ? QVariant(QString()) : QVariant(QByteArray());
    // Example: a block starting at 513 with 512 rows covers records 513 to 1024; any other record
    // loads a new block starting at it.
    if (m_blockStart == 0 || record < m_blockStart || record >= m_blockStart + m_blockRows)
        loadBlock(record, field);
    if (record >= m_blockStart + m_blockRows) // rows removed from the file behind our back
        fail(QStringLiteral("第 %1 条记录已不在文件中").arg(record));
    const size_t row = size_t(record - m_blockStart);
    if (def.type == FieldType::Text) {
        // Recording the field makes the next loadBlock fetch it along with the rest.
        m_readColumns |= columnBit(field);
        if (!(m_blockColumns & columnBit(field)))
            loadColumn(field);
        const QVariant &text = m_block[row * m_fields.size() + size_t(field) - 1];
        // An invalid value means the stored value was not text (see cachedText).
        if (!text.isValid())
            fail(QStringLiteral("第 %1 条记录的第 %2 个字段不是文本").arg(record).arg(field));
        return text;
    }
    QVariant &cached = m_block[row * m_fields.size() + size_t(field) - 1];
    // Bit n of the record's byte mask tells whether field n holds bytes; a clear bit answers empty
    // without querying the companion.
    if (!(m_blockByteMask[row] & (qint64(1) << field)))
        return QByteArray();
    // A fetched value stays in the block slot until the block is dropped.
    if (!cached.isValid())
        cached = readBytes(record, field);
    return cached;
}

QByteArray SqliteTable::readBytes(int record, int field)
{
    // Unlike the block queries, this statement is prepared anew on each call.
    Statement q(m_db, QStringLiteral("SELECT %1 FROM edt.tf_bytes WHERE id = ?1").arg(columnName(field)), m_path);
    q.bind(1, m_ids[size_t(record) - 1]);
    if (!q.step())
        fail(QStringLiteral("附属文件缺少第 %1 条记录的数据").arg(record));
    return q.bytes(0);
}

std::vector<RecordValues> SqliteTable::readRecords(const std::vector<int> &records, const std::vector<int> &fields)
{
    // Only text fields become result columns; byte fields are fetched per record through
    // readBytes.
    quint64 columns = 0;
    for (int field : fields) {
        checkField(field);
        if (m_fields[size_t(field) - 1].type == FieldType::Text)
            columns |= columnBit(field);
    }
    // One shared lock for all the reads instead of one for each
    exec(m_db, "BEGIN", m_path);
    // COMMIT runs in the destructor, so the read transaction ends both on return and when
    // readRecord throws; its result is not checked.
    struct ReadEnds {
        sqlite3 *db;
        ~ReadEnds() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
    } ends{m_db};
    std::vector<RecordValues> rows;
    rows.reserve(records.size());
    for (int record : records)
        rows.push_back(readRecord(record, fields, columns));
    return rows;
}

RecordValues SqliteTable::readRecord(int record, const std::vector<int> &fields, quint64 columns)
{
    RecordValues values;
    // Out-of-range records go through read(), which gives each field its empty value of the right
    // type.
    if (record < 1 || record > recordCount()) {
        for (int field : fields)
            values << read(record, field); // empty values
        return values;
    }
    std::unique_ptr<Statement> &query = m_recordQueries[columns];
    if (!query) {
        // bytemask is result column 0, followed by the selected text fields in field order.
        QString list = "bytemask";
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (columns & columnBit(int(i) + 1))
                list += ", " + columnName(int(i) + 1);
        query = std::make_unique<Statement>(m_db, QStringLiteral("SELECT %1 FROM tf_records WHERE id = ?1").arg(list),
                                            m_path);
    }
    Statement &q = *query;
    const StepsEnded ended(q);
    q.bind(1, m_ids[size_t(record) - 1]);
    if (!q.step())
        fail(QStringLiteral("第 %1 条记录已不在文件中").arg(record));
    const qint64 byteMask = q.integer(0);
    for (int field : fields) {
        if (m_fields[size_t(field) - 1].type == FieldType::Bytes) {
            // The companion is queried only when the mask bit for the field is set.
            values << (byteMask & (qint64(1) << field) ? readBytes(record, field) : QByteArray());
            continue;
        }
        // Example: columns {1,3,4} = 0b11010 and field 4 give 0b11010 & 0b01111 = 0b01010,
        // popcount 2, so col is 3 (bytemask 0, f1 1, f3 2).
        const int col = 1 + std::popcount(columns & (columnBit(field) - 1)); // the selected columns come in order
        if (!q.isText(col))
            fail(QStringLiteral("第 %1 条记录的第 %2 个字段不是文本").arg(record).arg(field));
        values << q.text(col);
    }
    return values;
}

} // namespace platform
