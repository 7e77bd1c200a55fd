#include "app/OfficeMode.h"

#include "maintenance/OfficeDataSet.h"
#include "platform/store/api/RecordStore.h"
#include "platform/store/server/ServerCheck.h"
#include "platform/system/CompanyInfo.h"
#include "platform/system/IniFile.h"
#include "platform/system/ProgramServices.h"
#include "platform/widgets/MessageBoxes.h"
#include "users/AdminPassword.h"

namespace {

const QString kSection = QStringLiteral("office");
const QString kKey = QStringLiteral("Connection");

QString g_connectionInUse;

} // namespace

QString OfficeConnection()
{
    return platform::IniFile::Read(users::SettingsFile(platform::ProgramFolder()), kSection, kKey).trimmed();
}

bool SaveOfficeConnection(const QString &conninfo)
{
    return platform::IniFile::Write(users::SettingsFile(platform::ProgramFolder()), kSection, kKey,
                                    conninfo.trimmed());
}

std::map<QString, QString> OfficeTables()
{
    std::map<QString, QString> tables;
    for (const maintenance::ServerKeptTable &table : maintenance::OfficeTables())
        tables[platform::DataFolder() + table.file] = table.serverName;
    return tables;
}

bool EnterOfficeModeAtStart()
{
    const QString conninfo = OfficeConnection();
    g_connectionInUse.clear();
    try {
        // Without a setting this keeps (or puts back) every table as a file.
        platform::RecordStore::instance().UseServerTables(
            conninfo, conninfo.isEmpty() ? std::map<QString, QString>() : OfficeTables());
    } catch (const platform::PlatformError &error) {
        platform::ShowMessage(QStringLiteral("无法使用办公室数据库（%1），程序不能启动。\n\n%2\n\n"
                                             "请检查服务器和网络后再启动；连接设置在程序文件夹的 tallyfern.ini 中。")
                                  .arg(platform::ServerDisplayName(conninfo), error.message()),
                              QStringLiteral("办公室数据库"), platform::MbOk | platform::MbError);
        return false;
    }
    if (conninfo.isEmpty())
        platform::CompanyInfo::UseStorage({});
    else
        maintenance::KeepCompanyInfoOnServer();
    g_connectionInUse = conninfo;
    return true;
}

QString OfficeConnectionInUse() { return g_connectionInUse; }

QString DatabaseInUseText()
{
    if (g_connectionInUse.isEmpty())
        return QStringLiteral("数据库：本机");
    return QStringLiteral("数据库：办公室（%1）").arg(platform::ServerDisplayName(g_connectionInUse));
}
