#pragma once
// Chinese lunar dates for the Gregorian days 1881-01-30 to 2060-12-31, with the sexagenary (干支) names of the
// lunar year, month and day, and the texts the calendar window shows for them. Pure computation on whole days.
#include <QDate>
#include <QString>
#include <QStringList>

namespace calendar {

struct LunarDate {
    bool inRange = false; // false outside 1881-01-30 .. 2060-12-31; then nothing else is meaningful
    int year = 0;         // Gregorian year in which this lunar year's New Year's Day falls
    int month = 0;        // 1..12; a leap month keeps the number of the month it follows
    bool leap = false;
    int day = 0; // 1..30
    QString yearName;
    QString monthName; // a leap month has the name of the month it follows
    QString dayName;
};

const QStringList &HeavenlyStems();   // 10: 甲 .. 癸
const QStringList &EarthlyBranches(); // 12: 子 .. 亥
const QStringList &ZodiacAnimals();   // 12, in branch order: 鼠 .. 猪
const QStringList &CycleNames();      // 60: name n (1..60) is at index n - 1; 甲子 .. 癸亥

QDate FirstLunarDay(); // 1881-01-30
QDate LastLunarDay();  // 2060-12-31

LunarDate ToLunar(const QDate &date);

QString ZodiacText(const QString &yearName); // 辛巳 -> 巳蛇
QString EraText(int lunarYear,
                const QString &zodiacText); // 光绪七年 巳蛇 ... 民国三十七年 子鼠, later the zodiac alone
QString LunarMonthText(int month, bool leap); // 正, 二 .. 十一, 腊; 闰 in front of a leap month
QString LunarDayText(int day);                // 初一 .. 初十, 十一 .. 二十, 廿一 .. 廿九, 三十
QString ChineseNumeral(int n);                // 1..99: 七, 一十, 一十五, 二十, 三十四
bool IsLeapYear(int year);                    // Gregorian

} // namespace calendar
