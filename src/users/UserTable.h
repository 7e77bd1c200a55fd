#pragma once
// The user table "yhb.edb": user name and password hash, used by position. Passwords are kept only as
// salted Argon2id hashes of the password with every space removed.
#include "platform/store/api/RecordStore.h"

#include <QString>

#include <vector>

namespace users {

constexpr int kName = 1;
constexpr int kPassword = 2;

std::vector<platform::FieldDef> TableFields();
inline const QString kTableFile = QStringLiteral("yhb.edb");
QString TablePath(); // DataFolder + kTableFile

QString WithoutSpaces(QString text);
// A user name as names are compared: without its spaces, the full-width space of Chinese input included, so
// "张　三" and "张 三" are "张三". A name of spaces only is no name.
QString NameKey(QString name);
// The stored form of a user's password.
QString StoredPassword(const QString &typed);
bool PasswordMatches(const QString &typed, const QString &stored);

} // namespace users
