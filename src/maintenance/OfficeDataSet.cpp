/*
 * Moves the data set between the office database and the files of a folder through OfficeData. It
 * can copy the data out to a folder, replace the server's data from a folder, clear it, or migrate
 * a folder into a new database. Each entry point opens its own OfficeData, turns a PlatformError
 * into a message and answers empty text on success. Tables are paired by DataTables' serverName
 * and file, and the company file travels as a named file with its raw bytes.
 */
#include "maintenance/OfficeDataSet.h"

#include "dataset/DataSet.h"
#include "platform/store/office/OfficeData.h"
#include "platform/system/CompanyInfo.h"
#include "platform/system/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using dataset::DataTable;
using dataset::DataTables;
using dataset::kCompanyFile;
using platform::OfficeData;
using platform::PlatformError;

namespace maintenance {
namespace {

// Pairs each server table name with its path in the folder; the file need not exist here.
std::vector<platform::DataSetTable> tablesIn(const QString &folder)
{
    std::vector<platform::DataSetTable> tables;
    for (const DataTable &table : DataTables())
        tables.push_back({table.serverName, QDir(folder).filePath(table.file)});
    return tables;
}

QStringList serverNames()
{
    QStringList names;
    for (const DataTable &table : DataTables())
        names << table.serverName;
    return names;
}

// The company file of the folder, when it has one.
std::vector<platform::NamedFile> companyFileIn(const QString &folder)
{
    // A missing company file gives no entry, while an unreadable one throws; the callers turn that
    // into a message.
    QFile file(QDir(folder).filePath(kCompanyFile));
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("读取文件%1失败").arg(QDir::toNativeSeparators(file.fileName())));
    return {{kCompanyFile, file.readAll()}};
}

// The company file with the company information removed, as data initialisation leaves it.
std::vector<platform::NamedFile> companyFileErased(OfficeData &office)
{
    // When the server holds no company file, or any step here fails, the replacement carries no
    // company file.
    const std::optional<QByteArray> stored = office.readFile(kCompanyFile);
    // The copy is edited on disk because IniFile works on paths; the temporary folder goes away at
    // return, after companyFileIn has read the bytes back.
    const QTemporaryDir folder;
    const QString path = folder.filePath(kCompanyFile);
    QFile file(path);
    if (!stored || !folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(*stored) != stored->size())
        return {};
    file.close();
    for (int i = 0; i < 6; ++i) // a file may hold the section more than once
        platform::IniFile::DeleteSection(path, QStringLiteral("jbxx"));
    return companyFileIn(folder.path());
}

// The step, a newline, then the error's own message.
QString whatFailed(const QString &step, const PlatformError &error)
{
    return step + QStringLiteral("失败！\n") + error.message();
}

} // namespace

QString CopyOfficeDataTo(const QString &folder, const PercentDone &progress)
{
    try {
        OfficeData office(platform::RecordStore::instance());
        // copyOut fills the table files at the given paths and returns the named files, here the
        // company file, which are written out below.
        for (const platform::NamedFile &file : office.copyOut(tablesIn(folder), {kCompanyFile}, progress)) {
            QFile out(QDir(folder).filePath(file.name));
            // A short write fails the copy, and the message names the file in upper case.
            if (!out.open(QIODevice::WriteOnly) || out.write(file.content) != file.content.size())
                return QStringLiteral("写出文件") + out.fileName().toUpper() + QStringLiteral("失败！");
        }
        return {};
    } catch (const PlatformError &error) {
        return whatFailed(QStringLiteral("从办公室数据库读取数据"), error);
    }
}

QString ReplaceOfficeData(const QString &folder, const PercentDone &progress)
{
    try {
        OfficeData office(platform::RecordStore::instance());
        // The company file is read inside the try, so a read failure also leaves the server
        // unchanged.
        office.replace({tablesIn(folder), companyFileIn(folder), {}, false}, progress);
        return {};
    } catch (const PlatformError &error) {
        return whatFailed(QStringLiteral("把数据写入办公室数据库"), error) +
               QStringLiteral("\n办公室数据库中的数据没有改变。");
    }
}

QString ClearOfficeData()
{
    try {
        OfficeData office(platform::RecordStore::instance());
        std::vector<platform::DataSetTable> tables;
        // Every table is named with an empty file path; together with the erased company file it
        // forms one replacement.
        for (const QString &name : serverNames())
            tables.push_back({name, {}});
        office.replace({tables, companyFileErased(office), {}, false});
        return {};
    } catch (const PlatformError &error) {
        return whatFailed(QStringLiteral("清空办公室数据库"), error) +
               QStringLiteral("\n办公室数据库中的数据没有改变。");
    }
}

QString MigrateToOfficeDatabase(const QString &dataFolder, const QString &conninfo, const PercentDone &progress,
                                const std::function<bool()> &cancelled)
{
    // Every table file is checked before any connection, so a missing one fails without touching a
    // database.
    for (const DataTable &table : DataTables())
        if (!QFileInfo(QDir(dataFolder).filePath(table.file)).isFile())
            return QStringLiteral("数据文件夹中没有数据表") + table.file + QStringLiteral("，没有可迁移的数据。");
    try {
        // Connects with the caller's conninfo, not through the record store, since the target is
        // the chosen new database.
        OfficeData office(conninfo);
        // Migration is refused when any data-set table on the server already holds records.
        if (!office.firstTableWithRecords(serverNames()).isEmpty())
            return QStringLiteral("办公室数据库中已经有客户、区域或用户的数据，不能迁移到这个数据库。\n"
                                  "请选择一个新建的空数据库。");
        // A false answer means the cancelled callback stopped it.
        if (!office.replace({tablesIn(dataFolder), companyFileIn(dataFolder), {}, true}, progress, cancelled))
            return QStringLiteral("迁移已取消，办公室数据库没有改变。");
        return {};
    } catch (const PlatformError &error) {
        return whatFailed(QStringLiteral("迁移到办公室数据库"), error) +
               QStringLiteral("\n办公室数据库中的数据没有改变。");
    }
}

} // namespace maintenance
