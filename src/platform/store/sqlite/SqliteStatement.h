#pragma once
// Thin helpers over the SQLite C API for the record store: prepared statements that raise PlatformError, and
// connections set up for durable commits (rollback journal, full synchronisation).
#include "platform/store/table/StoreTypes.h"
#include "platform/system/PlatformError.h"

#include <QByteArray>
#include <QDir>
#include <QString>

#include <sqlite3.h>

namespace platform::sqlite {

QString sqliteMessage(sqlite3 *db);
// The run-time error for a failed SQLite call on the file: the cause in Chinese (damaged, not a table file,
// disk full, no permission, ...), the file, and SQLite's own words after them as the technical detail.
PlatformError failure(sqlite3 *db, const QString &path);

class Statement {
public:
    Statement(sqlite3 *db, const QString &sql, const QString &path) : m_db(db), m_path(path)
    {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
            fail();
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int i, qint64 v) { check(sqlite3_bind_int64(m_stmt, i, v)); }
    void bind(int i, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        check(sqlite3_bind_text(m_stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
    }
    void bind(int i, const QByteArray &bytes)
    {
        check(sqlite3_bind_blob(m_stmt, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT));
    }
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }
    void reset()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    qint64 integer(int col) const { return sqlite3_column_int64(m_stmt, col); }
    bool isText(int col) const
    {
        const int type = sqlite3_column_type(m_stmt, col);
        return type == SQLITE_TEXT || type == SQLITE_NULL;
    }
    QString text(int col) const
    {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
        return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, col));
    }
    QByteArray bytes(int col) const
    {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(m_stmt, col));
        return QByteArray(p, sqlite3_column_bytes(m_stmt, col));
    }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            fail();
    }
    [[noreturn]] void fail()
    {
        if (sqlite3_extended_errcode(m_db) == SQLITE_CONSTRAINT_UNIQUE)
            throw DuplicateValueError(failure(m_db, m_path).message());
        throw failure(m_db, m_path);
    }
    sqlite3 *m_db;
    QString m_path;
    sqlite3_stmt *m_stmt = nullptr;
};

// Runs one statement that returns no rows.
void exec(sqlite3 *db, const QString &sql, const QString &path);

// Resets a kept statement when its reading ends, also by an error, so that it holds no lock on the file.
class StepsEnded {
public:
    explicit StepsEnded(Statement &statement) : m_statement(statement) {}
    ~StepsEnded() { m_statement.reset(); }
    StepsEnded(const StepsEnded &) = delete;
    StepsEnded &operator=(const StepsEnded &) = delete;

private:
    Statement &m_statement;
};

// Opens (or creates) a table file; raises PlatformError when it cannot.
sqlite3 *openConnection(const QString &path, bool create);
// Attaches the companion file as schema "edt", with the same durability.
void attachCompanion(sqlite3 *db, const QString &companionPath);

} // namespace platform::sqlite
