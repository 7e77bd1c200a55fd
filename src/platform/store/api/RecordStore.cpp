/*
 * Routes each table path either to a table on the office server, when UseServerTables named it, or
 * to an SQLite table file, and keeps the open tables keyed by their cleaned absolute path. Record
 * operations go through current(), the table SelectTable chose, and act at that table's own
 * pointer, which runs 1..count, with count+1 meaning past the last record. WriteTogether runs a
 * batch of writes in one server transaction and puts the server tables' ids and pointers back when
 * it fails. KeptPosition saves and restores the current table and its pointer around walks.
 */
#include "platform/store/api/RecordStore.h"

#include "platform/store/server/ServerSchema.h"
#include "platform/store/server/ServerTable.h"
#include "platform/store/sqlite/SqliteTable.h"
#include "platform/system/ProgramServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

RecordStore &RecordStore::instance()
{
    static RecordStore store;
    // The comma expression makes the closing at program end be registered once, on the first call,
    // by the static initialiser.
    static const bool closesAtEnd = (AtProgramEnd([] { store.CloseAllTables(); }), true);
    (void)closesAtEnd;
    return store;
}

RecordStore::RecordStore() = default;
RecordStore::~RecordStore() = default;

QString RecordStore::CompanionPath(const QString &path)
{
    return tablefile::companionPath(path);
}

QString RecordStore::key(const QString &path)
{
    // Relative and absolute spellings of one file give the same key; symbolic links are not
    // followed.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString RecordStore::serverName(const QString &path) const
{
    const auto name = m_serverNames.find(key(path));
    return name == m_serverNames.end() ? QString() : name->second;
}

void RecordStore::CreateTable(const QString &path, const std::vector<FieldDef> &fields)
{
    const RecordStore &store = instance();
    if (const QString name = store.serverName(path); !name.isEmpty())
        server::CreateTable(*store.m_server, name, fields);
    else
        SqliteTable::create(path, fields);
}

bool RecordStore::TableExists(const QString &path)
{
    const RecordStore &store = instance();
    if (const QString name = store.serverName(path); !name.isEmpty())
        return server::TableExists(*store.m_server, name);
    // For a file table only the table file is checked, not its companion.
    return QFileInfo::exists(path);
}

bool RecordStore::IsOnServer(const QString &path) const
{
    return !serverName(path).isEmpty();
}

QString RecordStore::ServerConninfo() const
{
    return m_server ? m_server->conninfo() : QString();
}

void RecordStore::RemoveCreationLeftovers(const QString &path)
{
    SqliteTable::removeCreationLeftovers(path);
}

QString RecordStore::SetAsideLoneCompanion(const QString &path)
{
    SqliteTable::removeCreationLeftovers(path); // a companion of a creation cut short is no lone companion
    const QString companion = CompanionPath(path);
    if (QFileInfo::exists(path) || !QFileInfo::exists(companion))
        return {};
    // Example: a companion "t.edt" set aside at some date and time becomes "t.edt.无数据表-" followed
    // by that date and time as yyyyMMdd-HHmmss.
    const QString stem = companion + "." + QStringLiteral("无数据表-") + Now().toString("yyyyMMdd-HHmmss");
    QString aside = stem;
    // Adds "-2", "-3" and so on until no file and no dangling link has the name; exists() is false
    // for a link whose target is missing, hence the second test.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = stem + QStringLiteral("-%1").arg(n);
    // When the rename fails the companion stays where it is and the caller gets PlatformError.
    if (!QFile::rename(companion, aside))
        throw PlatformError(
            QStringLiteral("附属文件没有对应的数据表，也无法改名保存：%1").arg(QDir::toNativeSeparators(companion)));
    return aside;
}

void RecordStore::OpenTable(const QString &path)
{
    const QString k = key(path);
    // Opening a table that is already open does nothing, so its pointer stays.
    if (m_tables.count(k))
        return;
    if (const QString name = serverName(path); !name.isEmpty())
        m_tables[k] = std::make_unique<ServerTable>(m_server, name, path);
    else
        m_tables[k] = std::make_unique<SqliteTable>(path);
}

void RecordStore::UseServerTables(const QString &conninfo, const std::map<QString, QString> &serverNames)
{
    std::map<QString, QString> names;
    // Every name is checked before anything changes, so an invalid name leaves the store as it
    // was.
    for (const auto &[path, name] : serverNames) {
        if (!server::IsTableName(name))
            throw PlatformError(QStringLiteral("办公室数据库中的数据表名称无效：%1").arg(name));
        names[key(path)] = name;
    }
    std::shared_ptr<server::Connection> db;
    // The same conninfo keeps the existing connection; a new one first has its schema ensured.
    // With no server names at all, db stays empty and the server connection is given up.
    if (!names.empty() && m_server && m_server->conninfo() == conninfo) {
        db = m_server;
    } else if (!names.empty()) {
        db = std::make_shared<server::Connection>(conninfo);
        server::EnsureSchema(*db);
    }
    // Runs before the swap, so it compares the old names and connection in m_serverNames and
    // m_server with the new ones.
    closeTablesChangingBackend(names, db);
    m_serverNames = std::move(names);
    m_server = std::move(db);
}

// A table stays open only when it stays where it is: a file, or the same table over the same connection.
void RecordStore::closeTablesChangingBackend(const std::map<QString, QString> &serverNames,
                                             const std::shared_ptr<server::Connection> &server)
{
    const auto nameIn = [](const std::map<QString, QString> &names, const QString &k) {
        const auto name = names.find(k);
        return name == names.end() ? QString() : name->second;
    };
    for (auto table = m_tables.begin(); table != m_tables.end();) {
        const QString before = nameIn(m_serverNames, table->first), after = nameIn(serverNames, table->first);
        // Example: a table named "x" before and "x" after stays open only over the same
        // connection; a file becoming a server table, or a server table moved to a new connection,
        // is closed.
        if (before == after && (before.isEmpty() || server == m_server)) {
            ++table;
            continue;
        }
        // Closing the current table clears the selection, so later record operations raise instead
        // of using a destroyed table.
        if (m_current == table->first) {
            m_current.clear();
            m_currentTable = nullptr;
        }
        table = m_tables.erase(table);
    }
}

RecordTable &RecordStore::openTable(const QString &path)
{
    const auto table = m_tables.find(key(path));
    if (table == m_tables.end())
        throw PlatformError(QStringLiteral("数据表没有打开：%1").arg(QDir::toNativeSeparators(path)));
    return *table->second;
}

void RecordStore::SelectTable(const QString &path)
{
    // The look-up comes first, so selecting a table that is not open raises and leaves the
    // selection unchanged.
    m_currentTable = &openTable(path);
    m_current = key(path);
}

// Closing a table that is not open does nothing.
void RecordStore::CloseTable(const QString &path)
{
    const QString k = key(path);
    m_tables.erase(k);
    if (m_current == k) {
        m_current.clear();
        m_currentTable = nullptr;
    }
}

void RecordStore::CloseAllTables()
{
    m_tables.clear();
    m_current.clear();
    m_currentTable = nullptr;
}

bool RecordStore::IsOpen(const QString &path) const
{
    return m_tables.count(key(path)) > 0;
}

QString RecordStore::CurrentTable() const
{
    return m_current;
}

RecordTable &RecordStore::current()
{
    if (!m_currentTable)
        throw PlatformError(QStringLiteral("没有选定数据表"));
    return *m_currentTable;
}

int RecordStore::RecordCount()
{
    return current().recordCount();
}
int RecordStore::FieldCount()
{
    return int(current().fields().size());
}

QString RecordStore::FieldName(int n)
{
    RecordTable &t = current();
    if (n < 1 || n > int(t.fields().size()))
        throw PlatformError(QStringLiteral("字段序号 %1 超出范围").arg(n));
    return t.fields()[size_t(n) - 1].name;
}

FieldType RecordStore::FieldTypeOf(int n)
{
    RecordTable &t = current();
    if (n < 1 || n > int(t.fields().size()))
        throw PlatformError(QStringLiteral("字段序号 %1 超出范围").arg(n));
    return t.fields()[size_t(n) - 1].type;
}

// On an empty table 1 is already past the last record.
void RecordStore::GoFirst()
{
    current().pointer = 1;
}

void RecordStore::GoTo(int n)
{
    RecordTable &t = current();
    // Any number outside 1..count, 0 and negatives included, goes past the last record: with 5
    // records, GoTo(9) gives 6.
    t.pointer = (n >= 1 && n <= t.recordCount()) ? n : t.recordCount() + 1;
}

int RecordStore::RecordNumber()
{
    return current().pointer;
}
bool RecordStore::IsPastLast()
{
    return current().pointer > current().recordCount();
}

qint64 RecordStore::RecordId()
{
    return current().idAt(current().pointer);
}
qint64 RecordStore::RecordIdAt(int n)
{
    return current().idAt(n);
}
int RecordStore::RecordNumberOf(qint64 id)
{
    return current().recordOf(id);
}

void RecordStore::Skip()
{
    RecordTable &t = current();
    // Skip stops at count+1 and never goes further.
    if (t.pointer <= t.recordCount())
        ++t.pointer;
}

QVariant RecordStore::ReadField(int n)
{
    RecordTable &t = current();
    return t.read(t.pointer, n);
}

QString RecordStore::ReadText(int n)
{
    if (FieldTypeOf(n) != FieldType::Text)
        throw PlatformError(QStringLiteral("字段 %1（%2）不是文本字段").arg(n).arg(FieldName(n)));
    return ReadField(n).toString();
}

QByteArray RecordStore::ReadBytes(int n)
{
    if (FieldTypeOf(n) != FieldType::Bytes)
        throw PlatformError(QStringLiteral("字段 %1（%2）不是字节字段").arg(n).arg(FieldName(n)));
    return ReadField(n).toByteArray();
}

void RecordStore::AddRecord(const RecordValues &values)
{
    RecordTable &t = current();
    t.addRecord(values);
    // A new record is the last one, so the pointer goes to the count.
    t.pointer = t.recordCount();
}

void RecordStore::AddRecords(const std::function<bool(RecordValues &)> &next)
{
    RecordTable &t = current();
    const int before = t.recordCount();
    t.addEach(next);
    // When next added nothing, the pointer stays where it was.
    if (t.recordCount() > before)
        t.pointer = t.recordCount();
}

void RecordStore::ModifyRecord(const RecordValues &values)
{
    RecordTable &t = current();
    t.modify(t.pointer, values);
}

void RecordStore::DeleteRecord()
{
    RecordTable &t = current();
    t.markDeleted(t.pointer);
}

qint64 RecordStore::RecordVersion()
{
    RecordTable &t = current();
    return t.version(t.pointer);
}

WriteOutcome RecordStore::ModifyRecordIf(qint64 expectedVersion, const RecordValues &values)
{
    RecordTable &t = current();
    return t.modifyIf(t.pointer, expectedVersion, values);
}

WriteOutcome RecordStore::DeleteRecordIf(qint64 expectedVersion)
{
    RecordTable &t = current();
    return t.markDeletedIf(t.pointer, expectedVersion);
}

bool RecordStore::RefreshRecord()
{
    RecordTable &t = current();
    return t.refresh(t.pointer);
}

void RecordStore::RefreshTable()
{
    RecordTable &t = current();
    const qint64 id = t.idAt(t.pointer);
    t.reloadIds();
    const int kept = t.recordOf(id);
    // The pointer follows its record by id; when the record is gone, its old number is kept but
    // held to count+1. Example: pointer 4 on id 17; after the reload id 17 is record 3, so the
    // pointer is 3; had id 17 gone and 2 records remained, it would be 3, past the last.
    t.pointer = kept > 0 ? kept : std::min(t.pointer, t.recordCount() + 1);
}

void RecordStore::PurgeDeleted()
{
    RecordTable &t = current();
    t.purge();
    // Purging renumbers the records, so the pointer goes back to the first.
    t.pointer = 1;
}

void RecordStore::ClearTable()
{
    RecordTable &t = current();
    t.clear();
    t.pointer = 1;
}

bool RecordStore::Find(const RecordCondition &condition)
{
    RecordTable &t = current();
    // Searches from the current record on, so Skip and another Find go on to the next match.
    for (int n = std::max(t.pointer, 1); n <= t.recordCount(); ++n) {
        t.pointer = n;
        if (condition())
            return true;
    }
    // No match leaves the pointer past the last record.
    t.pointer = t.recordCount() + 1;
    return false;
}

void RecordStore::IndexFields(const QString &path, const std::vector<int> &fields)
{
    RecordTable &table = openTable(path);
    for (int field : fields)
        table.keepIndex(field);
}

QStringList RecordStore::KeepUnique(const QString &path, int field, UniqueKey key)
{
    return openTable(path).keepUnique(field, key);
}

void RecordStore::WriteTogether(const std::function<void()> &work)
{
    // Without a server there is no transaction: the work just runs.
    if (!m_server) {
        work();
        return;
    }
    // Only server tables are recorded, since only their ids change with the transaction.
    std::map<RecordTable *, std::pair<std::vector<qint64>, int>> before; // ids and pointer of each server table
    for (auto &[k, table] : m_tables)
        if (!serverName(k).isEmpty())
            before[table.get()] = {table->ids(), table->pointer};
    try {
        server::Transaction together(*m_server, QString());
        work();
        together.commit();
    } catch (...) {
        // The ids the writes appended are gone with the transaction; what others wrote meanwhile is read when the
        // server answers again.
        for (auto &[table, kept] : before) {
            table->putBackIds(kept.first);
            table->pointer = kept.second;
            // The reload may fail while the server is away; that failure is dropped so that the
            // error of the work itself is the one raised.
            try {
                table->reloadIds();
            } catch (const PlatformError &) {
            }
        }
        throw;
    }
}

int RecordStore::FindByValue(int field, const QString &text)
{
    return current().findByValue(field, text);
}

void RecordStore::CopyRecords(const QString &targetPath, const RecordCondition &condition,
                              const QStringList &fieldNames)
{
    RecordTable &source = current();
    if (!serverName(targetPath).isEmpty())
        throw PlatformError(QStringLiteral("记录只能复制到本机的数据表文件，不能复制到办公室数据库：%1")
                                .arg(QDir::toNativeSeparators(targetPath)));
    // Example: source fields A, B, C and names "C", "X", "A" give columns 3 and 1; names not found
    // are skipped.
    std::vector<int> columns; // source field numbers in target order
    if (fieldNames.isEmpty()) {
        for (size_t i = 0; i < source.fields().size(); ++i)
            columns.push_back(int(i) + 1);
    } else {
        for (const QString &name : fieldNames)
            for (size_t i = 0; i < source.fields().size(); ++i)
                if (source.fields()[i].name == name) {
                    columns.push_back(int(i) + 1);
                    break;
                }
    }
    std::vector<FieldDef> targetFields;
    for (int c : columns)
        targetFields.push_back(source.fields()[size_t(c) - 1]);
    // Names that match no field leave nothing to copy, which raises before the target is touched.
    if (targetFields.empty())
        throw PlatformError(QStringLiteral("复制记录时没有可复制的字段"));

    std::vector<RecordValues> rows;
    std::vector<qint64> ids;
    const int savedPointer = source.pointer;
    if (condition) {
        // The condition reads what it needs of every record; only the records it chose are read whole.
        std::vector<int> chosen;
        for (int n = 1; n <= source.recordCount(); ++n) {
            // The pointer moves to each record so that the condition can read it through
            // ReadField; it is put back after the loop.
            source.pointer = n;
            if (condition()) {
                chosen.push_back(n);
                ids.push_back(source.idAt(n));
            }
        }
        rows = source.readRecords(chosen, columns);
    } else {
        for (int n = 1; n <= source.recordCount(); ++n) {
            RecordValues row;
            for (int c : columns)
                row.push_back(source.read(n, c));
            rows.push_back(std::move(row));
            ids.push_back(source.idAt(n));
        }
    }
    source.pointer = savedPointer;

    const QString k = key(targetPath);
    const bool wasOpen = m_tables.count(k) > 0;
    // An open target is closed first, so its file can be removed and made anew; it is reopened
    // only when it was open before.
    m_tables.erase(k);
    SqliteTable::remove(targetPath); // the target is made anew
    SqliteTable::create(targetPath, targetFields);
    auto target = std::make_unique<SqliteTable>(targetPath);
    // The copies are given the ids of their source records, so each copy names its original.
    target->add(rows, ids);
    if (wasOpen)
        m_tables[k] = std::move(target);
    if (m_current == k)
        m_currentTable = wasOpen ? m_tables[k].get() : nullptr;
}

// The previous table is taken before the path is selected, so the destructor can return to it.
KeptPosition::KeptPosition(const QString &path) : m_path(path), m_previousTable(RecordStore::instance().CurrentTable())
{
    auto &store = RecordStore::instance();
    store.SelectTable(path);
    m_pointer = store.RecordNumber();
}

KeptPosition::~KeptPosition()
{
    auto &store = RecordStore::instance();
    try {
        // Only tables still open are put back; GoTo sends a pointer beyond a now shorter table
        // past its last record.
        if (store.IsOpen(m_path)) {
            store.SelectTable(m_path);
            store.GoTo(m_pointer);
        }
        // The catch keeps a failure here from leaving the destructor, where it would end the
        // program.
        if (!m_previousTable.isEmpty() && store.IsOpen(m_previousTable))
            store.SelectTable(m_previousTable);
    } catch (...) {
        // a table closed behind the walk's back has no position to keep
    }
}

} // namespace platform
