/*
 * Turns SQLite failures into PlatformError messages in Chinese, and opens connections set up for
 * durable commits. failure reads the connection's extended error code and system error, picks a
 * cause through causeOf, and joins that cause, the native path and SQLite's own message.
 * openConnection opens a file read-write, creating it only when asked, and sets the rollback
 * journal and full synchronisation. attachCompanion gives a second file the same settings under
 * schema "edt".
 */
#include "platform/store/sqlite/SqliteStatement.h"

#include <QDir>
#include <QFile>

#include <cerrno>

namespace platform::sqlite {

QString sqliteMessage(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

namespace {

const char *cantOpenCause(int systemError)
{
    if (systemError == EACCES || systemError == EPERM || systemError == EROFS)
        return "没有读写这个文件的权限";
    return systemError == ENOENT ? "文件或它所在的文件夹不存在" : "数据表文件无法打开";
}

// SQLite says a full disk only when the system said so; a write refused for another reason (a size limit, a
// quota) comes as a failed write, which on a desktop is most often a full disk too.
const char *causeOf(int code, int systemError)
{
    switch (code) {
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
        return "写入磁盘失败，磁盘可能已满";
    case SQLITE_IOERR_READ:
    case SQLITE_IOERR_SHORT_READ:
        return "读取磁盘时出错";
    default:
        break;
    }
    // Extended codes keep their primary code in the low byte, so any extended code not listed
    // above still falls under its primary cause.
    switch (code & 0xff) {
    case SQLITE_NOTADB:
        return "文件已损坏，或者不是数据表文件";
    case SQLITE_CORRUPT:
        return "数据表文件已损坏";
    case SQLITE_FULL:
        return "磁盘已满，数据没有写入";
    case SQLITE_READONLY:
        return "数据表文件只能读，不能写入";
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return "没有读写这个文件的权限";
    case SQLITE_CANTOPEN:
        return cantOpenCause(systemError);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "数据表文件正被其他程序使用";
    case SQLITE_NOMEM:
        return "内存不足";
    case SQLITE_TOOBIG:
        return "数据太大，无法存入数据表";
    case SQLITE_IOERR:
        return "读写磁盘时出错";
    case SQLITE_CONSTRAINT:
        return "数据表中已有同样的值，没有写入";
    default:
        return "数据表文件无法读写";
    }
}

} // namespace

PlatformError failure(sqlite3 *db, const QString &path)
{
    // With no connection handle at all, sqlite3_open_v2 could not allocate one, so the cause is
    // taken to be out of memory.
    const int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
    const int systemError = db ? sqlite3_system_errno(db) : 0;
    const QString detail = db ? sqliteMessage(db) : QStringLiteral("out of memory");
    const QString cause = QString::fromUtf8(causeOf(code, systemError));
    return PlatformError(QStringLiteral("%1：%2\n（技术细节：%3）").arg(cause, QDir::toNativeSeparators(path), detail));
}

void exec(sqlite3 *db, const QString &sql, const QString &path)
{
    Statement(db, sql, path).step();
}

sqlite3 *openConnection(const QString &path, bool create)
{
    sqlite3 *db = nullptr;
    // Tables are used from the user-interface thread only, so the connection needs no mutex of its own.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    // failure is built before sqlite3_close, because closing the handle discards the error message
    // that failure reads.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
        const PlatformError error = failure(db, path);
        sqlite3_close(db);
        throw error;
    }
    // Waits up to 2000 ms for another program's lock before a statement fails with SQLITE_BUSY.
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

void attachCompanion(sqlite3 *db, const QString &companionPath)
{
    // The companion path is bound as a parameter rather than written into the SQL, and it also
    // names the file in any error.
    Statement attach(db, "ATTACH DATABASE ?1 AS edt", companionPath);
    attach.bind(1, companionPath);
    attach.step();
    exec(db, "PRAGMA edt.journal_mode=DELETE", companionPath);
    exec(db, "PRAGMA edt.synchronous=FULL", companionPath);
}

} // namespace platform::sqlite
