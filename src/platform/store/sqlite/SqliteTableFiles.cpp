// Creating, cleaning up after and removing table files: the files of a table are built under other names and
// take their real names only when complete.
#include "platform/store/sqlite/SqliteTable.h"

#include "platform/system/ProgramServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

using sqlite::exec;
using sqlite::Statement;
using tablefile::columnName;

namespace {

// A table is built under a name that no table carries and linked under its real name only when complete, so a
// start killed half way never leaves a half-made table under the real name.
QString buildingPath(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().filePath(".creating." + info.fileName());
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {
    }, sb{};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Gives the finished file its real name without ever replacing a file of that name.
void linkIntoPlace(const QString &from, const QString &to)
{
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return;
    const int error = errno;
    if (error == EEXIST || QFileInfo::exists(to) || !QFile::rename(from, to)) // some file systems have no links
        throw PlatformError(QStringLiteral("数据表文件无法放到位：%1\n%2")
                                .arg(QDir::toNativeSeparators(to), QString::fromLocal8Bit(std::strerror(error))));
}

void buildTable(const QString &path, const std::vector<FieldDef> &fields, bool anyBytes)
{
    sqlite3 *db = sqlite::openConnection(path, true);
    try {
        if (anyBytes) {
            // the companion must exist before it can be attached for writing
            sqlite3_close(sqlite::openConnection(tablefile::companionPath(path), true));
            sqlite::attachCompanion(db, tablefile::companionPath(path));
        }
        exec(db, "BEGIN IMMEDIATE", path);
        exec(db, QStringLiteral("PRAGMA application_id=%1").arg(tablefile::kApplicationId), path);
        exec(db, QStringLiteral("PRAGMA user_version=%1").arg(tablefile::kFormatVersion), path);
        exec(db, "CREATE TABLE tf_fields(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT NULL)", path);
        QString records = "CREATE TABLE tf_records(id INTEGER PRIMARY KEY, deleted INTEGER NOT NULL DEFAULT 0, "
                          "bytemask INTEGER NOT NULL DEFAULT 0";
        QString bytes = "CREATE TABLE edt.tf_bytes(id INTEGER PRIMARY KEY";
        Statement addField(db, "INSERT INTO tf_fields(pos, name, type) VALUES(?1, ?2, ?3)", path);
        for (size_t i = 0; i < fields.size(); ++i) {
            const int n = int(i) + 1;
            const bool isBytes = fields[i].type == FieldType::Bytes;
            (isBytes ? bytes : records) += QStringLiteral(", %1 %2").arg(columnName(n), isBytes ? "BLOB" : "TEXT");
            addField.bind(1, n);
            addField.bind(2, fields[i].name);
            addField.bind(3, QString(isBytes ? "bytes" : "text"));
            addField.step();
            addField.reset();
        }
        exec(db, records + ")", path);
        if (anyBytes)
            exec(db, bytes + ")", path);
        exec(db, "COMMIT", path);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

} // namespace

void SqliteTable::removeCreationLeftovers(const QString &path)
{
    const QString building = buildingPath(path);
    const QString companion = tablefile::companionPath(path);
    const QString buildingCompanion = tablefile::companionPath(building);
    // Stopped after the companion got its real name and before the table did: that companion holds nothing.
    if (!QFileInfo::exists(path) && sameFile(companion, buildingCompanion))
        QFile::remove(companion);
    for (const QString &leftover : {building, buildingCompanion})
        for (const QString &file : {leftover, leftover + "-journal"})
            QFile::remove(file);
}

void SqliteTable::create(const QString &path, const std::vector<FieldDef> &fields)
{
    removeCreationLeftovers(path);
    const QString companion = tablefile::companionPath(path);
    for (const QString &existing : {path, companion})
        if (QFileInfo::exists(existing) || QFileInfo(existing).isSymLink())
            throw PlatformError(
                QStringLiteral("文件已存在，不会被新建的数据表替换：%1").arg(QDir::toNativeSeparators(existing)));
    bool anyBytes = false;
    for (const FieldDef &f : fields)
        anyBytes = anyBytes || f.type == FieldType::Bytes;
    const QString building = buildingPath(path);
    try {
        buildTable(building, fields, anyBytes);
        // The companion first: a table under its real name always has its companion beside it.
        if (anyBytes)
            linkIntoPlace(tablefile::companionPath(building), companion);
        linkIntoPlace(building, path);
    } catch (...) {
        removeCreationLeftovers(path);
        throw;
    }
    removeCreationLeftovers(path);
    if (!SyncFolder(QFileInfo(path).absolutePath()))
        throw PlatformError(QStringLiteral("新建的数据表未能写入磁盘：%1").arg(QDir::toNativeSeparators(path)));
}

void SqliteTable::remove(const QString &path)
{
    QFile::remove(path);
    QFile::remove(tablefile::companionPath(path));
}

} // namespace platform
