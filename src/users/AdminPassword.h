#pragma once
// The administrator's password is a setting: its Argon2id hash is kept in the program folder's settings file
// "tallyfern.ini" (section "settings", key "AdminPasswordHash"). The default 40517 applies only while that file
// does not exist; its hash is written there at the first check. A settings file that exists but holds no
// readable hash (not a file, unreadable, damaged, key missing) locks the administrator out until the password
// is set again with the tool tallyfern-admin-password: a guard that cannot be read fails closed.
#include <QString>

namespace users {

inline const QString kAdminName = QStringLiteral("管理员");

enum class AdminCheck { Matches, Wrong, SettingUnreadable };

QString SettingsFile(const QString &programFolder);
// Compared exactly: spaces count.
AdminCheck CheckAdminPassword(const QString &programFolder, const QString &typed);
bool SetAdminPassword(const QString &programFolder, const QString &password);
// What the operator is told when the settings file holds no readable hash.
QString UnreadableSettingMessage(const QString &programFolder);

} // namespace users
