#pragma once
// The texts the calendar window shows for the selected day, and its clock line. No window: the window puts them
// into its labels.
#include <QDate>
#include <QString>
#include <QTime>

namespace calendar {

class ShownDate;

struct DateLines {
    QString gregorian;       // 公元2024年02月10日
    QString weekday;         // 星期六, or 星期日  母亲节 with the day's name after two spaces
    bool weekend = false;    // Saturday or Sunday: the weekday line is drawn green
    bool lunarKnown = false; // false outside the lunar range: the next two are empty
    QString lunar;           // " 辰龙年 正月 初一 (春节)", ending in one space when the day has no festival
    QString sexagenary;      // 甲辰年 丙寅月 甲辰日
};

DateLines LinesOf(const ShownDate &shown);

// 9：05：07: the hour without, minutes and seconds with a leading zero, joined by the full-width colon.
QString ClockLine(const QTime &time);

} // namespace calendar
