/*
 * Turns a ShownDate into the calendar window's text lines. The lunar and sexagenary lines are
 * filled only when ToLunar finds the date inside its range.
 */
#include "calendar/DateLines.h"

#include "calendar/Festivals.h"
#include "calendar/LunarCalendar.h"
#include "calendar/ShownDate.h"

namespace calendar {

DateLines LinesOf(const ShownDate &shown)
{
    const QDate date = shown.date();
    DateLines lines;
    // Year, month and day are zero-padded to 4, 2 and 2 digits, so year 5, March 7 gives
    // 公元0005年03月07日.
    lines.gregorian = QStringLiteral("公元%1年%2月%3日")
                          .arg(shown.shownYear(), 4, 10, QChar('0'))
                          .arg(date.month(), 2, 10, QChar('0'))
                          .arg(date.day(), 2, 10, QChar('0'));

    const int weekday = date.dayOfWeek();
    // Sunday (7) is written 日; 1 to 6 become numerals, so 3 gives 星期三.
    lines.weekday = QStringLiteral("星期") + (weekday == 7 ? QStringLiteral("日") : ChineseNumeral(weekday));
    const QString festival = SolarFestivalText(date.month(), date.day(), weekday);
    if (!festival.isEmpty())
        lines.weekday += QStringLiteral("  ") + festival;
    lines.weekend = weekday >= 6;

    const LunarDate lunar = ToLunar(date); // a small year's date lies far outside the lunar range
    lines.lunarKnown = lunar.inRange;
    if (lunar.inRange) {
        // For era years EraText already ends in 年 and the zodiac, and this line adds 年 after that:
        // lunar 1912 gives 民国元年 子鼠年.
        lines.lunar = QStringLiteral(" ") + EraText(lunar.year, ZodiacText(lunar.yearName)) + QStringLiteral("年 ") +
                      LunarMonthText(lunar.month, lunar.leap) + QStringLiteral("月 ") + LunarDayText(lunar.day) +
                      QStringLiteral(" ") + LunarFestivalText(lunar.month, lunar.day);
        lines.sexagenary = lunar.yearName + QStringLiteral("年 ") + lunar.monthName + QStringLiteral("月 ") +
                           lunar.dayName + QStringLiteral("日");
    }
    return lines;
}

QString ClockLine(const QTime &time)
{
    return QStringLiteral("%1：%2：%3")
        .arg(time.hour())
        .arg(time.minute(), 2, 10, QChar('0'))
        .arg(time.second(), 2, 10, QChar('0'));
}

} // namespace calendar
