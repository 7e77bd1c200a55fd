#pragma once
// What the tests of the user windows share: users put into the user table behind the windows' backs, the
// table read back as stored, the message boxes shown as one text each, and logging in through the real login
// window.
#include "support/TestSupport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <utility>

using Users = QList<std::pair<QString, QString>>; // name, password as typed when the user was added

// One try at a login or an operator switch: the name chosen or typed and the password typed.
struct Attempt {
    QString name;
    QString password;
};
using Attempts = QList<Attempt>;

// The administrator's name, offered after the users of the table.
inline const QString kAdmin = QStringLiteral("管理员");

// Appends users as the user management window stores them.
void AddUsers(const Users &users);

// Every record of the user table as stored: name and password hash.
QList<std::pair<QString, QString>> StoredUsers();
QStringList StoredNames();

// Whether the password typed now opens the stored record of this name (spaces ignored as at login).
bool StoredPasswordOpens(const QString &storedName, const QString &typed);

// "text|title|flags" for each box shown, and for one expected box.
QStringList ShownTexts(const ScriptedMessages &messages);
QString BoxText(const QString &text, const QString &title, int flags);

// The company file as a complete one, so that the main window opened by a login asks nothing.
void WriteCompleteCompanyFile();

// Opens a login window as the start-up does, shows the user names it offers, and tries one name and password
// with the OK button. Returns the names offered; OperatorName tells whether the check passed. Any main window
// the login opened is closed again.
QStringList LogIn(const QString &name, const QString &password);
