/*
 * Opens table files as SQLite connections set up for durable writes, attaches a companion file
 * under the schema name edt, and runs single statements.
 */
#include "platform/SqliteStatement.h"

#include <QDir>
#include <QFile>

namespace platform::sqlite {

QString sqliteMessage(sqlite3 *db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

void exec(sqlite3 *db, const QString &sql, const QString &path) { Statement(db, sql, path).step(); }

sqlite3 *openConnection(const QString &path, bool create)
{
    sqlite3 *db = nullptr;
    // Tables are used from the user-interface thread only, so the connection needs no mutex of its own.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    // sqlite3_open_v2 can return a handle even when it fails, so the message is read first and the
    // handle is still closed.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
        const QString message = db ? sqliteMessage(db) : QString();
        sqlite3_close(db);
        throw PlatformError(QStringLiteral("数据表文件无法打开：%1\n%2").arg(QDir::toNativeSeparators(path), message));
    }
    // Waits up to 2000 ms for a lock held by another connection instead of failing at once.
    sqlite3_busy_timeout(db, 2000);
    try {
        exec(db, "PRAGMA journal_mode=DELETE", path);
        exec(db, "PRAGMA synchronous=FULL", path);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    return db;
}

void attachCompanion(sqlite3 *db, const QString &path, const QString &companionPath)
{
    Statement attach(db, "ATTACH DATABASE ?1 AS edt", path);
    // The companion path is bound as a parameter rather than spliced into the SQL text.
    attach.bind(1, companionPath);
    attach.step();
    // These settings apply per schema, so the attached file needs its own.
    exec(db, "PRAGMA edt.journal_mode=DELETE", path);
    exec(db, "PRAGMA edt.synchronous=FULL", path);
}

} // namespace platform::sqlite
