#pragma once
// The date the calendar window shows: a year from 1 to 9999, a month and the selected day of that month, moved
// by the window's buttons, spin buttons and boxes. No window: the window draws what this holds.
//
// The date type covers years 100 to 9999 only, so a year from 1 to 99 ("small year") is held as that year + 4000:
// the Gregorian calendar repeats every 400 years, so weekdays, month lengths and leap years are the same, and
// every text shows the small year again. Years typed above 9999 become 9999, as years below 1 become 1: the
// calendar ends where the date type ends, and the arithmetic on years stays far from any overflow.
#include <QDate>
#include <QString>

namespace calendar {

class ShownDate {
public:
    static constexpr int kFirstYear = 1;
    static constexpr int kLastYear = 9999;

    explicit ShownDate(const QDate &day) { goTo(day); }
    void goTo(const QDate &day); // that day's month, the day selected

    // A number typed into the year or month box; returns what the box must then show (the number itself when it
    // was valid). A year outside 1 to 9999 becomes the nearer end, a month outside 1 to 12 becomes 1.
    int typeYear(int typed);
    int typeMonth(int typed);

    void stepYear(int delta);  // 1 and 9999 follow each other
    void stepMonth(int delta); // across the year's end into the next or previous year
    void spinMonth(int delta); // stops at 1 and 12
    // Selects a day of the month; false (and nothing changes) when the month has no such day.
    bool selectDay(int day);

    int shownYear() const { return m_smallYear ? m_year - kSmallYearOffset : m_year; }
    int month() const { return m_month; }
    int selectedDay() const { return m_day; }
    bool isSmallYear() const { return m_smallYear; }
    QDate date() const { return QDate(m_year, m_month, m_day); } // as the date type holds it
    bool isLeapYear() const;
    int daysInMonth() const { return QDate(m_year, m_month, 1).daysInMonth(); }

    // The month grid: 7 columns from Monday to Sunday by 6 rows, cells numbered from 0.
    static constexpr int kCells = 42;
    int cellOfDay(int day) const;
    int dayInCell(int cell) const; // 0 when the cell holds no day of the month

private:
    static constexpr int kSmallYearOffset = 4000;
    void setYear(int shownYear);
    void keepDayInMonth();

    int m_year = 2000; // as the date type holds it
    int m_month = 1;
    int m_day = 1;
    bool m_smallYear = false;
};

// A box's text as a whole number, cut towards zero; text that is not a number reads 0.
int BoxNumber(const QString &text);

} // namespace calendar
