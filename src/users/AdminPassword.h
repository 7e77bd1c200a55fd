#pragma once
// The administrator's password is a setting: its Argon2id hash is kept in the program folder's settings file
// "tallyfern.ini" (section "settings", key "AdminPasswordHash"). Until it has been changed the default 40517
// applies; the hash of the default is written there at the first check.
#include <QString>

namespace users {

inline const QString kAdminName = QStringLiteral("管理员");

QString SettingsFile(const QString &programFolder);
// Compared exactly: spaces count.
bool AdminPasswordMatches(const QString &programFolder, const QString &typed);
bool SetAdminPassword(const QString &programFolder, const QString &password);

} // namespace users
