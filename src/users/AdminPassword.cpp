#include "users/AdminPassword.h"

#include "platform/IniFile.h"
#include "platform/PasswordHash.h"

namespace users {
namespace {

const QString kSection = QStringLiteral("settings");
const QString kKey = QStringLiteral("AdminPasswordHash");
const QString kDefaultPassword = QStringLiteral("40517");

} // namespace

QString SettingsFile(const QString &programFolder) { return programFolder + "tallyfern.ini"; }

bool AdminPasswordMatches(const QString &programFolder, const QString &typed)
{
    QString hash = platform::IniFile::Read(SettingsFile(programFolder), kSection, kKey);
    if (hash.isEmpty()) {
        // First use: the setting takes its default, kept from now on as a hash like any later password.
        if (!SetAdminPassword(programFolder, kDefaultPassword))
            return typed == kDefaultPassword;
        hash = platform::IniFile::Read(SettingsFile(programFolder), kSection, kKey);
    }
    return platform::VerifyPassword(typed, hash);
}

bool SetAdminPassword(const QString &programFolder, const QString &password)
{
    return platform::IniFile::Write(SettingsFile(programFolder), kSection, kKey, platform::HashPassword(password));
}

} // namespace users
