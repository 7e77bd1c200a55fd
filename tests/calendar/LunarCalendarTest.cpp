// The lunar conversion: worked dates across the eras, the ends of the range, the table's own consistency, and the
// texts made from a lunar date.
#include "calendar/LunarCalendar.h"
#include "calendar/LunarTable.h"

#include <QSet>
#include <QTest>

using namespace calendar;

namespace {

QDate NewYearOf(std::string_view row)
{
    // The first eight characters of a row are read as a yyyyMMdd date, which is the Gregorian day
    // the row's lunar year begins.
    return QDate::fromString(QString::fromLatin1(row.substr(0, 8).data(), 8), QStringLiteral("yyyyMMdd"));
}

// Length of month `month` (1..12) of a row, and of the leap month after it (0 when none).
int RegularLength(std::string_view row, int month)
{
    // Month codes sit at indices 8 to 19. Codes '0', '4' and '5' make the regular month 29 days,
    // and any other code makes it 30.
    return QByteArray("045").contains(row[7 + month]) ? 29 : 30;
}
int LeapLength(std::string_view row, int month)
{
    const char code = row[7 + month];
    // Code '4' gives a leap month of 29 days, '9' gives one of 30, and '1' gives none.
    return code == '4' || code == '8' ? 29 : code == '5' || code == '9' ? 30 : 0;
}

} // namespace

// The data-driven rows each check one function, while the two table tests rebuild the lunar dates
// from LunarTable through the helpers above.
class LunarCalendarTest : public QObject {
    Q_OBJECT
private slots:
    void workedDates_data();
    void workedDates();
    void rangeEnds_data();
    void rangeEnds();
    void tableRowsMeetTheFormat();
    void everyDayFollowsTheTable();
    void dayTexts_data();
    void dayTexts();
    void monthTexts_data();
    void monthTexts();
    void numerals_data();
    void numerals();
    void eraTexts_data();
    void eraTexts();
    void namesAndZodiac();
    void leapYears_data();
    void leapYears();
};

void LunarCalendarTest::workedDates_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("leap");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("monthText");
    QTest::addColumn<QString>("dayText");
    QTest::addColumn<QString>("era");

    // Each row gives the expected lunar year, month, leap flag and day, then the three cycle names
    // joined by spaces, then the month, day and era texts.
    QTest::newRow("first day") << QDate(1881, 1, 30) << 1881 << 1 << false << 1 << "辛巳 庚寅 甲子"
                               << "正"
                               << "初一"
                               << "光绪七年 巳蛇";
    // Eras count in ChineseNumeral form, so the tenth year reads 一十 here, while the month text for
    // 10 is plain 十.
    QTest::newRow("leap fifth 29+29") << QDate(1884, 6, 23) << 1884 << 5 << true << 1 << "甲申 庚午 甲辰"
                                      << "闰五"
                                      << "初一"
                                      << "光绪一十年 申猴";
    QTest::newRow("xuantong first") << QDate(1909, 1, 22) << 1909 << 1 << false << 1 << "己酉 丙寅 壬午"
                                    << "正"
                                    << "初一"
                                    << "宣统元年 酉鸡";
    // The era follows the lunar year, not the Gregorian one. This Gregorian 1912 day still belongs
    // to lunar 1911, so it falls under 宣统三年.
    QTest::newRow("era by lunar year") << QDate(1912, 2, 17) << 1911 << 12 << false << 30 << "辛亥 辛丑 癸亥"
                                       << "腊"
                                       << "三十"
                                       << "宣统三年 亥猪";
    QTest::newRow("minguo first") << QDate(1912, 2, 18) << 1912 << 1 << false << 1 << "壬子 壬寅 甲子"
                                  << "正"
                                  << "初一"
                                  << "民国元年 子鼠";
    // From 1949 on there is no era, and the era text is the zodiac alone.
    QTest::newRow("leap tenth") << QDate(1984, 11, 23) << 1984 << 10 << true << 1 << "甲子 乙亥 辛酉"
                                << "闰十"
                                << "初一"
                                << "子鼠";
    // The Gregorian new year falls in the eleventh month of the lunar year before.
    QTest::newRow("2000-01-01") << QDate(2000, 1, 1) << 1999 << 11 << false << 25 << "己卯 丙子 戊午"
                                << "十一"
                                << "廿五"
                                << "卯兔";
    QTest::newRow("leap second") << QDate(2023, 3, 22) << 2023 << 2 << true << 1 << "癸卯 乙卯 己卯"
                                 << "闰二"
                                 << "初一"
                                 << "卯兔";
    QTest::newRow("before new year") << QDate(2024, 2, 9) << 2023 << 12 << false << 30 << "癸卯 乙丑 癸卯"
                                     << "腊"
                                     << "三十"
                                     << "卯兔";
    QTest::newRow("new year 2024") << QDate(2024, 2, 10) << 2024 << 1 << false << 1 << "甲辰 丙寅 甲辰"
                                   << "正"
                                   << "初一"
                                   << "辰龙";
    // This is the last day of the range, a few days before the table's last lunar year ends.
    QTest::newRow("last day") << QDate(2060, 12, 31) << 2060 << 12 << false << 9 << "庚辰 己丑 戊寅"
                              << "腊"
                              << "初九"
                              << "辰龙";
}

void LunarCalendarTest::workedDates()
{
    QFETCH(QDate, date);
    const LunarDate lunar = ToLunar(date);
    QVERIFY(lunar.inRange);
    QTEST(lunar.year, "year");
    QTEST(lunar.month, "month");
    QTEST(lunar.leap, "leap");
    QTEST(lunar.day, "day");
    QTEST(lunar.yearName + ' ' + lunar.monthName + ' ' + lunar.dayName, "names");
    QTEST(LunarMonthText(lunar.month, lunar.leap), "monthText");
    QTEST(LunarDayText(lunar.day), "dayText");
    QTEST(EraText(lunar.year, ZodiacText(lunar.yearName)), "era");
}

void LunarCalendarTest::rangeEnds_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("inRange");
    // The two ends of the range are checked from both sides.
    QTest::newRow("day before the first") << QDate(1881, 1, 29) << false;
    QTest::newRow("first") << QDate(1881, 1, 30) << true;
    QTest::newRow("last") << QDate(2060, 12, 31) << true;
    QTest::newRow("day after the last") << QDate(2061, 1, 1) << false;
    QTest::newRow("small year as shown by the window") << QDate(4050, 3, 1) << false;
    // A null QDate is reported as out of range.
    QTest::newRow("invalid date") << QDate() << false;
}

void LunarCalendarTest::rangeEnds()
{
    QFETCH(QDate, date);
    QTEST(ToLunar(date).inRange, "inRange");
    // These two functions bound the walk in everyDayFollowsTheTable.
    QCOMPARE(FirstLunarDay(), QDate(1881, 1, 30));
    QCOMPARE(LastLunarDay(), QDate(2060, 12, 31));
}

void LunarCalendarTest::tableRowsMeetTheFormat()
{
    // Each of these exact rows has to appear somewhere in the table, as checked at the end of the
    // loop.
    const QSet<QString> tellingRows = {"18810130010101811010", "18840128100141011011", "18870124110810010101",
                                       "19840202101100100811", "20230122080110110101", "20240210010010110110"};
    QSet<QString> found;
    for (int i = 0; i < kLunarTableYears; ++i) {
        const std::string_view row = LunarTable[i];
        const QString text = QString::fromLatin1(row.data(), qsizetype(row.size()));
        QVERIFY2(row.size() == 20, qPrintable(text));
        // Rows run in consecutive years starting at kLunarTableFirstYear.
        QCOMPARE(text.left(4).toInt(), kLunarTableFirstYear + i);
        const QDate newYear = NewYearOf(row);
        // Chinese New Year always falls between 21 January and 20 February.
        QVERIFY2(newYear >= QDate(newYear.year(), 1, 21) && newYear <= QDate(newYear.year(), 2, 20), qPrintable(text));
        int leapMonths = 0, days = 0;
        for (int m = 1; m <= 12; ++m) {
            // Only the six codes that the two length helpers know are allowed.
            QVERIFY2(QByteArray("014589").contains(row[7 + m]), qPrintable(text));
            leapMonths += LeapLength(row, m) > 0;
            days += RegularLength(row, m) + LeapLength(row, m);
        }
        QVERIFY2(leapMonths <= 1, qPrintable(text));
        // A year's length is the day count to the next row's New Year. The last row is measured to
        // the fixed date given here.
        const QDate nextNewYear = i + 1 < kLunarTableYears ? NewYearOf(LunarTable[i + 1]) : QDate(2061, 1, 21);
        // If the month lengths disagree with the New Year dates, the lunar days would drift away
        // from them.
        QVERIFY2(newYear.daysTo(nextNewYear) == days, qPrintable(text));
        const int shortest = leapMonths ? 383 : 353; // a lunar year has 353..355 days, with a leap month 383..385
        QVERIFY2(days >= shortest && days <= shortest + 2, qPrintable(text));
        if (tellingRows.contains(text))
            found.insert(text);
    }
    QCOMPARE(found, tellingRows);
}

// Walks all 65,715 days of the range and checks that each lunar date follows from the previous one as the table
// says: the next day of the month, or day 1 of the leap month, of the next month, or of the next year.
void LunarCalendarTest::everyDayFollowsTheTable()
{
    // The walk starts from the first in-range day, and the count of days includes that day.
    LunarDate previous = ToLunar(FirstLunarDay());
    int days = 1;
    for (QDate date = FirstLunarDay().addDays(1); date <= LastLunarDay(); date = date.addDays(1), ++days) {
        const LunarDate now = ToLunar(date);
        QVERIFY(now.inRange);
        // The row is chosen by the previous day's lunar year. Across January this differs from the
        // Gregorian year.
        const std::string_view row = LunarTable[previous.year - kLunarTableFirstYear];
        const int length = previous.leap ? LeapLength(row, previous.month) : RegularLength(row, previous.month);
        // year, month, leap (0 or 1), day
        QList<int> expected = {previous.year, previous.month, previous.leap, previous.day + 1};
        // At a month's last day, a regular month followed by a leap month moves on to day 1 of the
        // leap month. Otherwise it moves to the next month, or to month 1 of the next year after
        // month 12. For example, year Y, month 4, not leap, day 29, with leap code '4', must
        // become {Y, 4, 1, 1}.
        if (previous.day == length) {
            if (!previous.leap && LeapLength(row, previous.month) > 0)
                expected = {previous.year, previous.month, 1, 1};
            else if (previous.month < 12)
                expected = {previous.year, previous.month + 1, 0, 1};
            else
                expected = {previous.year + 1, 1, 0, 1};
        }
        if (QList<int>{now.year, now.month, now.leap, now.day} != expected)
            QFAIL(qPrintable(date.toString(Qt::ISODate) + " does not follow the lunar date of the day before"));
        // The first day of each lunar year must land on that year's New Year date in the table.
        if (now.month == 1 && !now.leap && now.day == 1)
            QCOMPARE(date, NewYearOf(LunarTable[now.year - kLunarTableFirstYear]));
        // The day names run through the cycle without a break.
        const int dayIndex = CycleNames().indexOf(now.dayName);
        if (dayIndex != (CycleNames().indexOf(previous.dayName) + 1) % 60)
            QFAIL(qPrintable(date.toString(Qt::ISODate) + ": day name " + now.dayName));
        previous = now;
    }
    // The count checks that every Gregorian day from the first to the last in-range day was
    // visited.
    QCOMPARE(days, 65715);
    QCOMPARE(previous.year, 2060);
}

void LunarCalendarTest::dayTexts_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("text");
    // The rows sit at each change of prefix: 1, 9 and 10 use 初, 11 to 20 use 十, 21 to 29 use 廿,
    // and 30 is 三十.
    const QList<std::pair<int, const char *>> rows = {{1, "初一"},  {9, "初九"},  {10, "初十"},
                                                      {11, "十一"}, {19, "十九"}, {20, "二十"},
                                                      {21, "廿一"}, {29, "廿九"}, {30, "三十"}};
    // Rows are named by the day number.
    for (const auto &[day, text] : rows)
        QTest::addRow("%d", day) << day << QString::fromUtf8(text);
}

void LunarCalendarTest::dayTexts()
{
    QFETCH(int, day);
    QTEST(LunarDayText(day), "text");
}

void LunarCalendarTest::monthTexts_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("leap");
    QTest::addColumn<QString>("text");
    // Months 1 and 12 have their own names instead of numerals, and a leap month takes the 闰
    // prefix before the same text.
    QTest::newRow("1") << 1 << false << "正";
    QTest::newRow("2") << 2 << false << "二";
    QTest::newRow("9") << 9 << false << "九";
    QTest::newRow("10") << 10 << false << "十";
    QTest::newRow("11") << 11 << false << "十一";
    QTest::newRow("12") << 12 << false << "腊";
    QTest::newRow("leap 1") << 1 << true << "闰正";
    QTest::newRow("leap 5") << 5 << true << "闰五";
    QTest::newRow("leap 11") << 11 << true << "闰十一";
}

void LunarCalendarTest::monthTexts()
{
    QFETCH(int, month);
    QFETCH(bool, leap);
    QTEST(LunarMonthText(month, leap), "text");
}

void LunarCalendarTest::numerals_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << "一";
    QTest::newRow("7") << 7 << "七";
    // Ten and the teens keep the leading 一.
    QTest::newRow("10") << 10 << "一十";
    QTest::newRow("15") << 15 << "一十五";
    QTest::newRow("20") << 20 << "二十";
    QTest::newRow("34") << 34 << "三十四";
    QTest::newRow("99") << 99 << "九十九";
}

void LunarCalendarTest::numerals()
{
    QFETCH(int, n);
    QTEST(ChineseNumeral(n), "text");
}

void LunarCalendarTest::eraTexts_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("text");
    // The zodiac is passed in unchanged, so only the era part varies. The rows sit on each side of
    // each change: 1908 to 1909, 1911 to 1912, 1948 to 1949, and 1880 before the first era year.
    QTest::newRow("1881") << 1881 << "光绪七年 巳蛇";
    QTest::newRow("1908") << 1908 << "光绪三十四年 巳蛇";
    QTest::newRow("1909") << 1909 << "宣统元年 巳蛇";
    QTest::newRow("1910") << 1910 << "宣统二年 巳蛇";
    QTest::newRow("1911") << 1911 << "宣统三年 巳蛇";
    QTest::newRow("1912") << 1912 << "民国元年 巳蛇";
    QTest::newRow("1913") << 1913 << "民国二年 巳蛇";
    QTest::newRow("1948") << 1948 << "民国三十七年 巳蛇";
    QTest::newRow("1949") << 1949 << "巳蛇";
    QTest::newRow("1880") << 1880 << "巳蛇";
}

void LunarCalendarTest::eraTexts()
{
    QFETCH(int, year);
    QTEST(EraText(year, QStringLiteral("巳蛇")), "text");
}

void LunarCalendarTest::namesAndZodiac()
{
    QCOMPARE(HeavenlyStems().size(), 10);
    QCOMPARE(EarthlyBranches().size(), 12);
    QCOMPARE(CycleNames().size(), 60);
    // Converting to a set shows that the 60 names are all distinct.
    QCOMPARE(QSet<QString>(CycleNames().begin(), CycleNames().end()).size(), 60);
    QCOMPARE(CycleNames().at(0), QStringLiteral("甲子"));
    QCOMPARE(CycleNames().at(1), QStringLiteral("乙丑"));
    // Indices 17 and 26 are the year and month names of the first lunar day (辛巳 庚寅).
    QCOMPARE(CycleNames().at(17), QStringLiteral("辛巳"));
    QCOMPARE(CycleNames().at(26), QStringLiteral("庚寅"));
    QCOMPARE(CycleNames().at(59), QStringLiteral("癸亥"));
    // The zodiac text is the name's branch character followed by its animal.
    QCOMPARE(ZodiacText(QStringLiteral("辛巳")), QStringLiteral("巳蛇"));
    QCOMPARE(ZodiacText(QStringLiteral("甲子")), QStringLiteral("子鼠"));
    QCOMPARE(ZodiacText(QStringLiteral("癸亥")), QStringLiteral("亥猪"));
}

void LunarCalendarTest::leapYears_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("leap");
    // These rows follow the Gregorian rule: centuries are leap only when divisible by 400, so 1900
    // and 2100 are not, and 2000 is.
    QTest::newRow("1900") << 1900 << false;
    QTest::newRow("2000") << 2000 << true;
    QTest::newRow("2023") << 2023 << false;
    QTest::newRow("2024") << 2024 << true;
    QTest::newRow("2100") << 2100 << false;
    QTest::newRow("4004 (small year 4)") << 4004 << true;
}

void LunarCalendarTest::leapYears()
{
    QFETCH(int, year);
    QTEST(IsLeapYear(year), "leap");
}

QTEST_GUILESS_MAIN(LunarCalendarTest)
#include "LunarCalendarTest.moc"
