/*
 * Holds the shown year, month and selected day and applies the window's moves to them. Every move
 * that changes the month or year then trims the day to the new month's length. setYear stores
 * years below 100 raised by 4000, and shownYear lowers them again. Grid cells are derived from the
 * weekday of the month's first day.
 */
#include "calendar/ShownDate.h"

#include "calendar/LunarCalendar.h"

#include <cmath>
#include <limits>

namespace calendar {

void ShownDate::goTo(const QDate &day)
{
    setYear(day.year());
    m_month = day.month();
    m_day = day.day();
}

int ShownDate::typeYear(int typed)
{
    const int year = qBound(kFirstYear, typed, kLastYear);
    setYear(year);
    keepDayInMonth();
    return year;
}

int ShownDate::typeMonth(int typed)
{
    // Typing 0 or 13 shows January.
    m_month = typed >= 1 && typed <= 12 ? typed : 1;
    keepDayInMonth();
    return m_month;
}

void ShownDate::stepYear(int delta)
{
    const int year = shownYear();
    if (delta < 0)
        setYear(year == kFirstYear ? kLastYear : year - 1);
    else
        setYear(year == kLastYear ? kFirstYear : year + 1);
    keepDayInMonth();
}

void ShownDate::stepMonth(int delta)
{
    const int month = m_month + delta;
    if (month < 1 || month > 12) {
        // stepYear runs first, on the old month; the month is set afterwards. For example,
        // stepMonth(-1) in January of 2024 gives December 2023.
        stepYear(delta);
        m_month = month < 1 ? 12 : 1;
    } else {
        m_month = month;
    }
    keepDayInMonth();
}

void ShownDate::spinMonth(int delta)
{
    m_month = qBound(1, m_month + delta, 12);
    keepDayInMonth();
}

bool ShownDate::selectDay(int day)
{
    if (day < 1 || day > daysInMonth())
        return false;
    m_day = day;
    return true;
}

bool ShownDate::isLeapYear() const
{
    return IsLeapYear(m_year);
}

int ShownDate::cellOfDay(int day) const
{
    // dayOfWeek runs from 1 (Monday) to 7. A month beginning on a Wednesday (3) puts day 1 in cell
    // 2 and day 15 in cell 16.
    return QDate(m_year, m_month, 1).dayOfWeek() - 1 + day - 1;
}

int ShownDate::dayInCell(int cell) const
{
    const int day = cell - cellOfDay(1) + 1;
    // This inverts cellOfDay. Cells before the first day or after the last one yield 0.
    return cell >= 0 && cell < kCells && day >= 1 && day <= daysInMonth() ? day : 0;
}

void ShownDate::setYear(int shownYear)
{
    m_smallYear = shownYear < 100;
    // Year 45 is held as 4045, which has the same weekdays and leap years.
    m_year = m_smallYear ? shownYear + kSmallYearOffset : shownYear;
}

// The selected day survives a change of month or year, as far as the new month reaches.
void ShownDate::keepDayInMonth()
{
    // 31 January followed by a step to February 2023 selects 28 February.
    m_day = qMin(m_day, daysInMonth());
}

int BoxNumber(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    // NaN would pass through qBound unchanged, because every comparison with it is false.
    if (!ok || std::isnan(value))
        return 0;
    // The value is clamped before the conversion, because converting an out-of-range double to int
    // is undefined. "12.7" reads 12 and "-3.9" reads -3.
    return int(
        qBound(double(std::numeric_limits<int>::min()), std::trunc(value), double(std::numeric_limits<int>::max())));
}

} // namespace calendar
