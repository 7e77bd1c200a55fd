#include "dataset/OfficeMode.h"

#include "dataset/DataSet.h"
#include "platform/store/api/RecordStore.h"
#include "platform/store/office/OfficeData.h"
#include "platform/store/server/ServerCheck.h"
#include "platform/system/CompanyInfo.h"
#include "platform/system/IniFile.h"
#include "platform/system/ProgramServices.h"
#include "platform/widgets/MessageBoxes.h"
#include "users/AdminPassword.h"

namespace dataset {
namespace {

const QString kSection = QStringLiteral("office");
const QString kKey = QStringLiteral("Connection");

QString connectionInUse()
{
    return platform::RecordStore::instance().ServerConninfo();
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
    const QString conninfo = OfficeConnection();
    try {
        // Without a setting this keeps (or puts back) every table as a file.
        platform::RecordStore::instance().UseServerTables(
            conninfo, conninfo.isEmpty() ? std::map<QString, QString>() : OfficeTables(platform::DataFolder()));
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
        KeepCompanyInfoOnServer();
    return true;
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

} // namespace dataset
