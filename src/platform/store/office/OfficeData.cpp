/*
 * Moves whole tables between the office PostgreSQL database and table files, block by block.
 * copyOut runs in one read-only repeatable-read transaction: it counts every table's rows for the
 * progress report, copies each table into a new file with ids kept, then reads the named files.
 * replace first opens each file and checks, or makes, its server table outside any transaction. It
 * then, in one transaction, locks the tables, empties them, refills them from their files, updates
 * the named files, commits, and reloads the ids of the store's open tables. An OfficeData built
 * over the store shares the store's connection object; one built from a conninfo has its own
 * connection and no store.
 */
#include "platform/store/office/OfficeData.h"

#include "platform/store/server/ServerConnection.h"
#include "platform/store/server/ServerSchema.h"
#include "platform/store/sqlite/SqliteTable.h"
#include "platform/store/table/RecordTable.h"

#include <QDir>

#include <algorithm>

namespace platform {

using server::Params;
using server::Result;

namespace {

// Rows per statement or per block read; a block also ends at this many bytes, for tables of photos.
constexpr int kBlockRows = 500;
// A block also ends once its records reach 8 MiB (8 << 20 bytes). The check runs before each
// record, so a block always holds at least one record and may pass the limit by its last one.
constexpr qint64 kBlockBytes = 8 << 20;
const char *const kStoreFile =
    "INSERT INTO tf_files(name, content) VALUES ($1, $2) ON CONFLICT (name) DO UPDATE SET content = EXCLUDED.content";

// Estimates memory rather than measuring stored size: bytes count as they are, text counts two
// bytes per UTF-16 unit. A 10-character text plus a 1000-byte photo gives 20 + 1000 = 1020.
qint64 sizeOf(const RecordValues &values)
{
    qint64 size = 0;
    for (const QVariant &value : values)
        size += value.typeId() == QMetaType::QByteArray ? value.toByteArray().size() : value.toString().size() * 2;
    return size;
}

// Compares only the field count and each position's type, not names, so a file with renamed fields
// still fits the server table.
bool sameKinds(const std::vector<FieldDef> &a, const std::vector<FieldDef> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].type != b[i].type)
            return false;
    return true;
}

// The column order follows the field positions. The SELECT and the INSERT both use this list, so
// value f always lands in column f: "id, <col 1>, <col 2>" for two fields.
QString columnList(size_t fieldCount)
{
    QString columns = "id";
    for (size_t i = 1; i <= fieldCount; ++i)
        columns += ", " + server::columnName(int(i));
    return columns;
}

// Reports the share of rows done, from `from` to `to` percent of the whole.
class RowProgress {
public:
    RowProgress(const DataSetProgress &report, qint64 total, int from, int to)
        : m_report(report), m_total(total), m_from(from), m_to(to)
    {
    }
    // Integer arithmetic in qint64, multiplied before dividing. From 0 to 99 with total 2000, 500
    // done gives 99*500/2000 = 24.75, reported as 24. With a total of 0, each call reports `to`.
    void advance(qint64 rows)
    {
        m_done += rows;
        if (m_report)
            m_report(m_from + int(m_total > 0 ? (m_to - m_from) * m_done / m_total : m_to - m_from));
    }

private:
    // Held by reference: the DataSetProgress passed in must outlive this object.
    const DataSetProgress &m_report;
    qint64 m_total, m_done = 0;
    int m_from, m_to;
};

// Writes the rows of one server table, in id order, into a new table file.
void copyTableOut(server::Connection &db, const DataSetTable &table, RowProgress &progress)
{
    const std::vector<FieldDef> fields = server::TableFields(db, table.serverName);
    SqliteTable::create(table.file, fields);
    SqliteTable file(table.file);
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE id > $1 ORDER BY id LIMIT %3")
                               .arg(columnList(fields.size()), db.quoted(table.serverName))
                               .arg(kBlockRows);
    // Keyset paging: each block asks for the ids above the last id of the previous block, so
    // blocks never overlap and no OFFSET rescans. For ids 1..1200 in blocks of 500 the blocks are
    // 1–500, 501–1000 and 1001–1200, then an empty block ends the loop.
    for (qint64 last = 0;;) {
        const Result rows = db.run(select, Params() << last, table.serverName);
        if (rows.rows() == 0)
            return;
        std::vector<RecordValues> values(size_t(rows.rows()));
        std::vector<qint64> ids;
        for (int row = 0; row < rows.rows(); ++row) {
            ids.push_back(rows.integer(row, 0));
            for (size_t f = 0; f < fields.size(); ++f)
                values[size_t(row)] << (fields[f].type == FieldType::Bytes ? QVariant(rows.bytes(row, int(f) + 1))
                                                                           : QVariant(rows.text(row, int(f) + 1)));
        }
        // The server ids go into the file with the records, so the copy keeps the ids of the
        // originals.
        file.add(values, ids);
        last = ids.back();
        progress.advance(rows.rows());
    }
}

// Appends the records of a table file to an emptied server table, ids kept, a block per statement.
bool copyTableIn(server::Connection &db, const DataSetTable &table, SqliteTable &file, RowProgress &progress,
                 const DataSetCancelled &cancelled)
{
    // The placeholders are numbered across the whole statement. With two fields, the first row of
    // a block is ($1, $2, $3) and the second is ($4, $5, $6), id first.
    const size_t fieldCount = file.fields().size();
    const QString insert =
        QStringLiteral("INSERT INTO %1(%2) VALUES ").arg(db.quoted(table.serverName), columnList(fieldCount));
    int record = 1;
    while (record <= file.recordCount()) {
        // Cancellation is checked only between blocks. Returning false leaves the caller's
        // transaction uncommitted.
        if (cancelled && cancelled())
            return false;
        Params params;
        QStringList rows;
        qint64 bytes = 0;
        // The byte total is checked before each record is read.
        for (; record <= file.recordCount() && rows.size() < kBlockRows && bytes < kBlockBytes; ++record) {
            QStringList placeholders;
            params << file.idAt(record);
            placeholders << QStringLiteral("$%1").arg(params.count());
            RecordValues values;
            for (size_t f = 1; f <= fieldCount; ++f)
                values << file.read(record, int(f));
            for (const QVariant &value : std::as_const(values)) {
                if (value.typeId() == QMetaType::QByteArray)
                    params << value.toByteArray();
                else
                    params << value.toString();
                placeholders << QStringLiteral("$%1").arg(params.count());
            }
            bytes += sizeOf(values);
            rows << '(' + placeholders.join(", ") + ')';
        }
        db.run(insert + rows.join(", "), params, table.serverName);
        progress.advance(rows.size());
    }
    // The identity goes on past the ids the table now holds, and never back below an id it gave before: the server
    // moves it with the owner's rights, which a workstation's role does not have.
    db.run("SELECT tf_move_identity($1)", Params() << table.serverName, table.serverName);
    return true;
}

PlatformError notFitting(const DataSetTable &table)
{
    return PlatformError(QStringLiteral("数据表文件 %1 与办公室数据库中的数据表 %2 的字段不一致")
                             .arg(QDir::toNativeSeparators(table.file), table.serverName));
}

} // namespace

// The store made or checked the schema, named files included, when it connected.
OfficeData::OfficeData(RecordStore &store) : m_store(&store), m_db(store.m_server)
{
    // Needs the store to be in office mode, because the store's connection is what this object
    // works over.
    if (!m_db)
        throw PlatformError(QStringLiteral("程序没有使用办公室数据库"));
}

OfficeData::OfficeData(const QString &conninfo) : m_db(std::make_shared<server::Connection>(conninfo))
{
    // A connection of its own makes its own schema check, since no store connected it.
    server::EnsureSchema(*m_db);
}

OfficeData::~OfficeData() = default;

QString OfficeData::ServerNameOf(RecordStore &store, const QString &path)
{
    return store.m_server ? store.serverName(path) : QString();
}

ServerLink OfficeData::link() const
{
    return m_db->link();
}

std::vector<NamedFile> OfficeData::copyOut(const std::vector<DataSetTable> &tables, const QStringList &fileNames,
                                           const DataSetProgress &progress)
{
    server::Transaction t(*m_db, {});
    // This must be the transaction's first statement for PostgreSQL to accept the isolation level.
    // Every count and copy below then sees the same snapshot, so the progress total matches the
    // rows copied.
    m_db->run("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY", {});
    qint64 total = 0;
    for (const DataSetTable &table : tables)
        total +=
            m_db->run(QStringLiteral("SELECT count(*) FROM %1").arg(m_db->quoted(table.serverName)), table.serverName)
                .integer(0, 0);
    RowProgress rows(progress, total, 0, 100);
    for (const DataSetTable &table : tables)
        copyTableOut(*m_db, table, rows);
    std::vector<NamedFile> files;
    for (const QString &name : fileNames) {
        const Result stored = m_db->run("SELECT content FROM tf_files WHERE name = $1", Params() << name, {});
        // A name the database does not hold is left out of the result rather than returned empty.
        if (stored.rows() > 0)
            files.push_back({name, stored.bytes(0, 0)});
    }
    t.commit();
    return files;
}

bool OfficeData::replace(const Replacement &replacement, const DataSetProgress &progress,
                         const DataSetCancelled &cancelled)
{
    std::vector<std::unique_ptr<SqliteTable>> files;
    qint64 total = 0;
    for (const DataSetTable &table : replacement.tables) {
        // An entry without a file leaves its server table emptied and unfilled. Such a table must
        // already exist, and it adds nothing to the progress total.
        files.push_back(table.file.isEmpty() ? nullptr : std::make_unique<SqliteTable>(table.file));
        if (!files.back()) {
            if (!server::TableExists(*m_db, table.serverName))
                throw PlatformError(QStringLiteral("办公室数据库中没有数据表 %1").arg(table.serverName));
            continue;
        }
        // Checking and making the tables happen before the transaction opens and before anything
        // is deleted.
        total += files.back()->recordCount();
        if (!server::TableExists(*m_db, table.serverName))
            server::CreateTable(*m_db, table.serverName, files.back()->fields());
        else if (!sameKinds(server::TableFields(*m_db, table.serverName), files.back()->fields()))
            throw notFitting(table);
    }
    server::Transaction t(*m_db, {});
    QStringList quoted;
    for (const DataSetTable &table : replacement.tables)
        quoted << m_db->quoted(table.serverName);
    if (!quoted.isEmpty()) // other workstations wait until the tables are whole again
        m_db->runScript("LOCK TABLE " + quoted.join(", ") + " IN EXCLUSIVE MODE", {});
    // The emptiness check runs after the lock, so no workstation can add a record between the
    // check and the deletes.
    if (replacement.onlyIntoEmpty)
        for (const DataSetTable &table : replacement.tables)
            if (m_db->run(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(m_db->quoted(table.serverName)),
                          table.serverName)
                    .rows() > 0)
                throw PlatformError(QStringLiteral("办公室数据库中已经有数据（数据表 %1 不是空的），"
                                                   "不能把本机的数据迁移进去")
                                        .arg(table.serverName));
    // Progress stops at 99 during the copy; 100 is reported only after the commit.
    RowProgress rows(progress, total, 0, 99);
    for (size_t i = 0; i < replacement.tables.size(); ++i) {
        // quoted, files and replacement.tables share one order, so index i names the same table in
        // all three.
        m_db->run("DELETE FROM " + quoted[qsizetype(i)], replacement.tables[i].serverName);
        if (files[i] && !copyTableIn(*m_db, replacement.tables[i], *files[i], rows, cancelled))
            return false;
    }
    for (const NamedFile &file : replacement.files)
        m_db->run(kStoreFile, Params() << file.name << file.content, {});
    for (const QString &name : replacement.removedFiles)
        m_db->run("DELETE FROM tf_files WHERE name = $1", Params() << name, {});
    // A last cancellation check before the commit; after it, the replacement either lands whole or
    // not at all.
    if (cancelled && cancelled())
        return false;
    t.commit();
    refreshOpenTables(replacement.tables);
    if (progress)
        progress(100);
    return true;
}

void OfficeData::refreshOpenTables(const std::vector<DataSetTable> &tables)
{
    // Refreshes only when this object works over the very connection the store uses. A separate
    // connection or a store that left office mode is skipped.
    if (!m_store || m_store->m_server != m_db)
        return;
    for (const auto &[key, name] : m_store->m_serverNames) {
        const auto open = m_store->m_tables.find(key);
        const bool replaced = std::any_of(tables.begin(), tables.end(),
                                          [&](const DataSetTable &table) { return table.serverName == name; });
        if (open != m_store->m_tables.end() && replaced) {
            // Each replaced table that is open in the store reloads its ids, and its pointer
            // returns to record 1 because the old record numbers no longer hold.
            open->second->reloadIds();
            open->second->pointer = 1;
        }
    }
}

QString OfficeData::firstTableWithRecords(const QStringList &serverNames)
{
    // Checking existence first makes a missing table count as empty instead of failing the SELECT.
    for (const QString &name : serverNames)
        if (server::TableExists(*m_db, name) &&
            m_db->run(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(m_db->quoted(name)), name).rows() > 0)
            return name;
    return {};
}

std::optional<QByteArray> OfficeData::readFile(const QString &name)
{
    const Result stored = m_db->run("SELECT content FROM tf_files WHERE name = $1", Params() << name, {});
    if (stored.rows() == 0)
        return std::nullopt;
    return stored.bytes(0, 0);
}

void OfficeData::writeFile(const QString &name, const QByteArray &content)
{
    // The upsert replaces the content stored under the same name, or adds the name when it is new.
    m_db->run(kStoreFile, Params() << name << content, {});
}

} // namespace platform
