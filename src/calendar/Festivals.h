#pragma once
// The day names of the perpetual calendar: commemoration days of the Gregorian calendar (fixed dates and three
// moving Sundays and Thursdays) and the traditional festivals of the lunar calendar.
#include <QString>

namespace calendar {

// weekday: 1 Monday .. 7 Sunday. A moving day (母亲节, 父亲节, 感恩节) wins over a fixed day on the same date.
// Empty when the day has no name.
QString SolarFestivalText(int month, int day, int weekday);

// The text carries its ASCII parentheses, e.g. "(春节)". A leap month counts as its regular month.
QString LunarFestivalText(int lunarMonth, int lunarDay);

} // namespace calendar
