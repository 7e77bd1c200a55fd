/*
 * Builds the login greeting from the hour and date, and routes a login check: the administrator's
 * name goes to the password setting, any other name to the listed users' check, whose count of
 * wrong passwords lives as long as the LoginCheck.
 */
#include "users/LoginCheck.h"

#include "users/AdminPassword.h"

#include <QStringList>

QString GreetingText(const QDateTime &now)
{
    const int hour = now.time().hour();
    // Hour bands are before 6, 6 to 11, 12 to 13, 14 to 17 and 18 on; 13:30 gives hour 13, so 中午好.
    const char *greeting = hour < 6    ? "凌晨好！今天是："
                           : hour < 12 ? "上午好！今天是："
                           : hour < 14 ? "中午好！今天是："
                           : hour < 18 ? "下午好！今天是："
                                       : "晚上好！今天是：";
    // dayOfWeek gives 1 for Monday up to 7 for Sunday; modulo 7 turns Sunday into index 0, 日.
    static const QStringList weekdays = {"日", "一", "二", "三", "四", "五", "六"};
    const QDate date = now.date();
    return QString::fromUtf8(greeting) + QStringLiteral("%1年%2月%3日星期%4")
                                             .arg(date.year())
                                             .arg(date.month())
                                             .arg(date.day())
                                             .arg(weekdays.at(date.dayOfWeek() % 7));
}

LoginCheck::LoginCheck(QString programFolder) : m_programFolder(std::move(programFolder)) {}

LoginOutcome LoginCheck::check(const QString &name, const QString &password)
{
    // The administrator's name never reaches the listed users' check, so his wrong passwords are
    // never counted.
    if (name == users::kAdminName) {
        switch (users::CheckAdminPassword(m_programFolder, password)) {
        case users::AdminCheck::Matches:
            return LoginOutcome::Accepted;
        case users::AdminCheck::Wrong:
            return LoginOutcome::WrongAdminPassword;
        case users::AdminCheck::SettingUnreadable:
            return LoginOutcome::AdminSettingUnreadable;
        }
    }
    switch (m_listedUsers.check(name, password)) {
    case users::UserPasswordCheck::Accepted:
        return LoginOutcome::Accepted;
    case users::UserPasswordCheck::WrongPassword:
        return LoginOutcome::WrongPassword;
    case users::UserPasswordCheck::ThirdWrongPassword:
        return LoginOutcome::ThirdWrongPassword;
    case users::UserPasswordCheck::UnknownName:
        break;
    }
    return LoginOutcome::UnknownName;
}
