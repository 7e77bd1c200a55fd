// Finding a record by the exact value of a text field: through an index of the file when the table keeps one on
// that field, else by walking the records.
#include "platform/store/sqlite/SqliteTable.h"

#include <QDir>

#include <algorithm>

namespace platform {

using sqlite::exec;
using sqlite::Statement;
using tablefile::columnName;

namespace {

QString indexName(int field)
{
    return QStringLiteral("tf_index_%1").arg(columnName(field));
}

} // namespace

void SqliteTable::makeIndex(int field)
{
    bool present = false;
    {
        Statement q(m_db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?1", m_path);
        q.bind(1, indexName(field));
        present = q.step() && q.integer(0) > 0;
    }
    if (!present) {
        if (sqlite3_db_readonly(m_db, "main") != 0)
            return;
        try {
            exec(m_db,
                 QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON tf_records(%2)")
                     .arg(indexName(field), columnName(field)),
                 m_path);
        } catch (const PlatformError &) {
            return; // a file that cannot take the index now (busy, disk full) is searched by walking
        }
    }
    m_indexed.insert(field);
}

// A unique index on the field's key among the records not marked deleted. Records that already share a key are
// told, and then no index is made.
QStringList SqliteTable::keepUnique(int field, UniqueKey key)
{
    checkTextField(field);
    const QString keyOf = UniqueKeyOf(columnName(field), key);
    QStringList shared;
    {
        Statement q(m_db,
                    QStringLiteral("SELECT %1 FROM tf_records WHERE deleted = 0 AND %2 IS NOT NULL GROUP BY %1 "
                                   "HAVING count(*) > 1 ORDER BY min(id)")
                        .arg(keyOf, columnName(field)),
                    m_path);
        while (q.step())
            shared << q.text(0);
    }
    if (!shared.isEmpty() || sqlite3_db_readonly(m_db, "main") != 0)
        return shared;
    try {
        exec(m_db,
             QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS tf_unique_%1 ON tf_records(%2) WHERE deleted = 0")
                 .arg(columnName(field), keyOf),
             m_path);
    } catch (const PlatformError &) {
        // a file that cannot take the index now (busy, disk full) keeps working without it
    }
    return {};
}

int SqliteTable::findByValue(int field, const QString &text)
{
    checkTextField(field);
    if (!m_indexed.count(field))
        return walkFor(field, text);
    const QString column = columnName(field);
    int found = firstListed(QStringLiteral("SELECT id FROM tf_records WHERE %1 = ?1 ORDER BY id").arg(column), text);
    if (text.isEmpty()) { // a field that holds no value reads as the empty text
        const int unset = firstListed(
            QStringLiteral("SELECT id FROM tf_records WHERE %1 IS NULL AND ?1 = '' ORDER BY id").arg(column), text);
        if (unset > 0 && (found == 0 || unset < found))
            found = unset;
    }
    return found;
}

// The record number of the first row the query lists (in the order of ids) that is one of this table's records.
// The file may list rows the table does not count as records, so each id is looked up in the record order.
int SqliteTable::firstListed(const QString &sql, const QString &text)
{
    Statement q(m_db, sql, m_path);
    q.bind(1, text);
    while (q.step()) {
        const auto at = std::lower_bound(m_ids.begin(), m_ids.end(), q.integer(0));
        if (at != m_ids.end() && *at == q.integer(0))
            return int(at - m_ids.begin()) + 1;
    }
    return 0;
}

int SqliteTable::walkFor(int field, const QString &text)
{
    for (int n = 1; n <= recordCount(); ++n)
        if (read(n, field).toString() == text)
            return n;
    return 0;
}

} // namespace platform
