#pragma once
// The login's rules without the window: the greeting by hour and the password check with its count of wrong
// passwords. The user table must be open; the check selects it.
#include <QDateTime>
#include <QString>

// "上午好！今天是：2005年3月8日星期二" and the like.
QString GreetingText(const QDateTime &now);

enum class LoginOutcome {
    Accepted,
    WrongAdminPassword, // never counted
    WrongPassword,      // a listed user; the count is now 1 or 2
    ThirdWrongPassword, // the program must end
    UnknownName,        // neither the administrator nor in the table: nothing happens
    AdminSettingUnreadable, // the administrator's password setting cannot be read: nobody is let in as him
};

class LoginCheck {
public:
    LoginCheck(QString userTablePath, QString programFolder);
    LoginOutcome check(const QString &name, const QString &password);
    int wrongCount() const { return m_wrongCount; }

private:
    QString m_userTable;
    QString m_programFolder;
    int m_wrongCount = 0; // wrong passwords of listed users, for the whole run
};
