// Day names: fixed commemoration days, the moving Sundays and Thursday that win over them, lunar festivals.
#include "calendar/Festivals.h"

#include <QDate>
#include <QTest>

using namespace calendar;

class CalendarFestivalsTest : public QObject {
    Q_OBJECT
private slots:
    void solarDays_data();
    void solarDays();
    void lunarDays_data();
    void lunarDays();
};

// Each date passes its weekday, which decides the moving days. 2024-05-12 is the second Sunday of
// May and 2024-11-28 the fourth Thursday of November, while 2018-11-29 is a fifth Thursday and
// gets nothing. Two names on one day come back as one text joined by "、".
void CalendarFestivalsTest::solarDays_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("new year") << QDate(2024, 1, 1) << "元旦";
    QTest::newRow("mother's day over nurses' day") << QDate(2024, 5, 12) << "母亲节";
    QTest::newRow("red cross day, a Wednesday") << QDate(2024, 5, 8) << "世界红十字日";
    QTest::newRow("mother's day over red cross day") << QDate(2022, 5, 8) << "母亲节";
    QTest::newRow("first Sunday of May") << QDate(2024, 5, 5) << "";
    QTest::newRow("father's day") << QDate(2024, 6, 16) << "父亲节";
    QTest::newRow("thanksgiving") << QDate(2024, 11, 28) << "感恩节";
    QTest::newRow("Sunday in the thanksgiving days") << QDate(2024, 11, 24) << "";
    QTest::newRow("Thursday after the fourth") << QDate(2018, 11, 29) << "";
    QTest::newRow("national day, one text") << QDate(2024, 10, 1) << "世界音乐日、国庆节";
    QTest::newRow("hong kong day") << QDate(2024, 7, 1) << "党的生日、香港回归日";
    QTest::newRow("christmas") << QDate(2024, 12, 25) << "圣诞节";
    QTest::newRow("plain day") << QDate(2024, 3, 6) << "";
}

void CalendarFestivalsTest::solarDays()
{
    QFETCH(QDate, date);
    // Only the month, the day and QDate::dayOfWeek (1 for Monday to 7 for Sunday) reach the
    // function, so the year matters only through the weekday.
    QTEST(SolarFestivalText(date.month(), date.day(), date.dayOfWeek()), "text");
}

void CalendarFestivalsTest::lunarDays_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("text");
    // Lunar names come back wrapped in parentheses.
    QTest::newRow("spring festival") << 1 << 1 << "(春节)";
    QTest::newRow("lantern festival") << 1 << 15 << "(元宵节)";
    QTest::newRow("zhonghe") << 2 << 2 << "(中和节)";
    QTest::newRow("dragon boat") << 5 << 5 << "(端午节)";
    QTest::newRow("qiqiao") << 7 << 7 << "(七巧节)";
    QTest::newRow("mid-autumn") << 8 << 15 << "(中秋节)";
    QTest::newRow("double ninth") << 9 << 9 << "(重阳节)";
    QTest::newRow("laba") << 12 << 8 << "(腊八节)";
    // The eighth month's twelfth day must not be taken for the twelfth month's eighth day, the
    // laba row above.
    QTest::newRow("month and day crossed") << 8 << 12 << "";
    QTest::newRow("plain day") << 3 << 3 << "";
}

void CalendarFestivalsTest::lunarDays()
{
    QFETCH(int, month);
    QFETCH(int, day);
    QTEST(LunarFestivalText(month, day), "text");
}

QTEST_GUILESS_MAIN(CalendarFestivalsTest)
#include "CalendarFestivalsTest.moc"
