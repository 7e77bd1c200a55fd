#include "dataset/OfficeMode.h"

#include "dataset/DataSet.h"
#include "dataset/OfficeOwnerDialog.h"
#include "platform/store/api/RecordStore.h"
#include "platform/store/office/OfficeData.h"
#include "platform/store/server/ServerCheck.h"
#include "platform/system/CompanyInfo.h"
#include "platform/system/IniFile.h"
#include "platform/system/ProgramServices.h"
#include "platform/widgets/MessageBoxes.h"
#include "records/model/CustomerTable.h"
#include "regions/RegionTable.h"
#include "users/AdminPassword.h"
#include "users/UserTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dataset {
namespace {

const QString kSection = QStringLiteral("office");
const QString kKey = QStringLiteral("Connection");
const QString kTitle = QStringLiteral("办公室数据库");

QString connectionInUse()
{
    return platform::RecordStore::instance().ServerConninfo();
}

void Refuse(const QString &text)
{
    platform::ShowMessage(text, kTitle, platform::MbOk | platform::MbError);
}

// The settings file is there (a link to nowhere counts) but cannot be read as a file: whether office mode is set
// cannot be known, and guessing the single-workstation mode would put the clerk's work into the wrong files.
bool SettingsUnreadable(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return false;
    QFile file(path);
    return !info.isFile() || !file.open(QIODevice::ReadOnly);
}

// Puts the tables where the setting says. A database whose tables only its owner may make or upgrade (or that has
// not yet given this role its rights) is set up once with the owner's name and password, if the operator gives them.
void RefuseStart(const QString &conninfo, const QString &cause)
{
    Refuse(QStringLiteral("无法使用办公室数据库（%1），程序不能启动。\n\n%2\n\n"
                          "请检查服务器和网络后再启动；连接设置在程序文件夹的 tallyfern.ini 中。")
               .arg(platform::ServerDisplayName(conninfo), cause));
}

bool UseTablesOf(const QString &conninfo)
{
    for (int attempt = 0;; ++attempt) {
        try {
            // Without a setting this keeps (or puts back) every table as a file.
            platform::RecordStore::instance().UseServerTables(
                conninfo, conninfo.isEmpty() ? std::map<QString, QString>() : OfficeTables(platform::DataFolder()));
            return true;
        } catch (const platform::SchemaSetUpNeeded &need) {
            if (attempt > 0) { // the owner's set-up went through, yet the role still cannot go on
                RefuseStart(conninfo, need.message());
                return false;
            }
            if (!SetUpOfficeDatabaseAsOwner(conninfo, need.message(), need.owner()))
                return false;
        } catch (const platform::PlatformError &error) {
            RefuseStart(conninfo, error.message());
            return false;
        }
    }
}

// A link that leaves this machine unencrypted, or to a server that was not verified, is the office's choice to
// make, not one the program makes silently: the operator is told and decides.
bool LinkAccepted(const QString &conninfo)
{
    const QString warning = platform::LinkWarning(platform::OfficeData(platform::RecordStore::instance()).link(),
                                                  platform::ServerDisplayName(conninfo));
    return warning.isEmpty() ||
           platform::ShowMessage(warning, kTitle, platform::MbOkCancel | platform::MbWarning) == platform::AnswerOk;
}

} // namespace

QString OfficeConnection()
{
    return platform::IniFile::Read(users::SettingsFile(platform::ProgramFolder()), kSection, kKey).trimmed();
}

bool SaveOfficeConnection(const QString &conninfo)
{
    return platform::IniFile::Write(users::SettingsFile(platform::ProgramFolder()), kSection, kKey, conninfo.trimmed());
}

bool EnterOfficeModeAtStart()
{
    const QString settings = users::SettingsFile(platform::ProgramFolder());
    if (SettingsUnreadable(settings)) {
        Refuse(QStringLiteral(
                   "程序文件夹中的设置文件无法读取：%1\n不能确定是否使用办公室数据库，程序不能启动（否则客户资料"
                   "可能录入本机的数据文件，而办公室在服务器上工作）。\n请修好或删除这个文件（见 README）。")
                   .arg(QDir::toNativeSeparators(settings)));
        return false;
    }
    const QString conninfo = OfficeConnection();
    if (platform::HoldsPassword(conninfo)) {
        Refuse(QStringLiteral("程序文件夹中 tallyfern.ini 的办公室数据库连接设置中写了密码，程序不能启动。\n\n"
                              "密码不能写在 tallyfern.ini 中：请把它写在 ~/.pgpass 或 pg_service.conf 中，"
                              "再从连接设置中删去。"));
        return false;
    }
    if (!UseTablesOf(conninfo))
        return false;
    if (conninfo.isEmpty()) {
        platform::CompanyInfo::UseStorage({});
        return true;
    }
    if (!LinkAccepted(conninfo)) {
        platform::RecordStore::instance().UseServerTables({}, {});
        return false;
    }
    KeepCompanyInfoOnServer();
    return true;
}

QString SetUpOfficeDatabase(const QString &conninfo, const QString &owner, const QString &password)
{
    std::vector<platform::ServerTableSpec> tables;
    for (const DataTable &table : DataTables()) {
        tables.push_back({table.serverName, table.fields, {}});
        if (table.serverName == CustomerTable().serverName) // what CustomerRecords finds customers by
            tables.back().indexedFields = {records::kName, records::kShortCode};
        // The names the user and region windows keep unique (users::KeepNamesUnique, regions::KeepNamesUnique).
        if (table.serverName == UserTable().serverName)
            tables.back().uniqueFields = {{users::kName, platform::UniqueKey::WithoutSpaces}};
        if (table.serverName == RegionTable().serverName)
            tables.back().uniqueFields = {{regions::kName, platform::UniqueKey::Exact}};
    }
    return platform::SetUpServerDatabase(conninfo, owner, password, tables);
}

void KeepCompanyInfoOnServer()
{
    using platform::OfficeData;
    platform::CompanyInfo::UseStorage(
        {[](QByteArray &content) {
             try {
                 OfficeData office(platform::RecordStore::instance());
                 content = office.readFile(kCompanyFile).value_or(QByteArray());
                 return true;
             } catch (const platform::PlatformError &) {
                 return false;
             }
         },
         [](const QByteArray &content) {
             try {
                 OfficeData(platform::RecordStore::instance()).writeFile(kCompanyFile, content);
                 return true;
             } catch (const platform::PlatformError &) {
                 return false;
             }
         }});
}

QString DatabaseInUseText()
{
    const QString inUse = connectionInUse();
    if (inUse.isEmpty())
        return QStringLiteral("数据库：本机");
    return QStringLiteral("数据库：办公室（%1）").arg(platform::ServerDisplayName(inUse));
}

QString DatabaseInUseShortText()
{
    const QString inUse = connectionInUse();
    if (inUse.isEmpty())
        return QStringLiteral("本机");
    return QStringLiteral("办公室（%1）").arg(platform::ServerDisplayName(inUse));
}

QString DatabaseInUseToolTip()
{
    if (connectionInUse().isEmpty())
        return QStringLiteral("数据库：本机的数据文件（单机模式）");
    return DatabaseInUseText() + QLatin1Char('\n') +
           platform::LinkDescription(platform::OfficeData(platform::RecordStore::instance()).link());
}

} // namespace dataset
