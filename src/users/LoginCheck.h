#pragma once
// The login's rules without the window: the greeting by hour and the password check with its count of wrong
// passwords.
#include "users/UserChecks.h"

#include <QDateTime>
#include <QString>

// "上午好！今天是：2005年3月8日星期二" and the like.
QString GreetingText(const QDateTime &now);

enum class LoginOutcome {
    Accepted,
    WrongAdminPassword,     // never counted
    WrongPassword,          // a listed user; the count is now 1 or 2
    ThirdWrongPassword,     // the program must end
    UnknownName,            // neither the administrator nor in the table: nothing happens
    AdminSettingUnreadable, // the administrator's password setting cannot be read: nobody is let in as him
};

class LoginCheck {
public:
    explicit LoginCheck(QString programFolder);
    LoginOutcome check(const QString &name, const QString &password);

private:
    QString m_programFolder;
    users::UserPasswordCheck m_listedUsers; // counts wrong passwords of listed users for the whole run
};
