#include "users/AdminPassword.h"

#include "platform/system/IniFile.h"
#include "platform/system/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace users {
namespace {

const QString kSection = QStringLiteral("settings");
const QString kKey = QStringLiteral("AdminPasswordHash");
const QString kDefaultPassword = QStringLiteral("40517");

// A link that leads nowhere is something in the file's place too, not a missing file.
bool settingsFileMissing(const QString &path)
{
    const QFileInfo info(path);
    return !info.exists() && !info.isSymLink();
}

// The stored hash, or the empty text when the file cannot be read or holds none that is well formed.
QString readableHash(const QString &path)
{
    if (!QFileInfo(path).isFile() || !QFile(path).open(QIODevice::ReadOnly))
        return {};
    const QString hash = platform::IniFile::Read(path, kSection, kKey);
    return platform::IsPasswordHash(hash) ? hash : QString();
}

} // namespace

QString SettingsFile(const QString &programFolder)
{
    return programFolder + "tallyfern.ini";
}

AdminCheck CheckAdminPassword(const QString &programFolder, const QString &typed)
{
    const QString path = SettingsFile(programFolder);
    if (settingsFileMissing(path)) {
        // First use: the setting takes its default, kept from now on as a hash like any later password.
        SetAdminPassword(programFolder, kDefaultPassword);
        return typed == kDefaultPassword ? AdminCheck::Matches : AdminCheck::Wrong;
    }
    const QString hash = readableHash(path);
    if (hash.isEmpty())
        return AdminCheck::SettingUnreadable;
    return platform::VerifyPassword(typed, hash) ? AdminCheck::Matches : AdminCheck::Wrong;
}

bool SetAdminPassword(const QString &programFolder, const QString &password)
{
    return platform::IniFile::Write(SettingsFile(programFolder), kSection, kKey, platform::HashPassword(password));
}

QString UnreadableSettingMessage(const QString &programFolder)
{
    return QStringLiteral("管理员密码的设置文件无法读取或已损坏：%1\n管理员现在不能登录。请在程序文件夹中运行 "
                          "tallyfern-admin-password 重新设置管理员密码（见 README）。")
        .arg(QDir::toNativeSeparators(SettingsFile(programFolder)));
}

} // namespace users
