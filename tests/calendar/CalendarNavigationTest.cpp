// The perpetual calendar window, driven through its controls with the clock fixed: how the steps and spins move
// through months and years, the run round from 9999 to 1 and back, and how the year and month boxes correct
// what is typed into them.
#include "CalendarWindowFixture.h"

#include <QLineEdit>
#include <QTest>

// Inherits from CalendarWindowFixture the helpers used here: open with a fixed today, press,
// typeInto, find, label and board.
class CalendarNavigationTest : public CalendarWindowFixture {
    Q_OBJECT
private slots:
    void stepsAndSpins_data();
    void stepsAndSpins();
    void yearsRunRoundThroughSmallYears();
    void typedYearsStopAtTheLast();
    void boxCorrections_data();
    void boxCorrections();
};

// action is either "spin <name> up|down", worked on one of the two spin boxes, or the caption of a
// step button. The spins stop at months 1 and 12, while 上月 and 下月 carry into the year. Every move
// keeps the day unless the target month is shorter: 31 January plus one month gives 29 February in
// 2024 and 28 February in 2023.
void CalendarNavigationTest::stepsAndSpins_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("gregorian");

    QTest::newRow("month spin up") << QDate(2024, 5, 12) << "spin 月份调节器 up"
                                   << "2024"
                                   << "6"
                                   << "公元2024年06月12日";
    QTest::newRow("month spin stops at 12") << QDate(2024, 12, 5) << "spin 月份调节器 up"
                                            << "2024"
                                            << "12"
                                            << "公元2024年12月05日";
    QTest::newRow("month spin stops at 1") << QDate(2024, 1, 5) << "spin 月份调节器 down"
                                           << "2024"
                                           << "1"
                                           << "公元2024年01月05日";
    QTest::newRow("spin clamps to 29 February") << QDate(2024, 1, 31) << "spin 月份调节器 up"
                                                << "2024"
                                                << "2"
                                                << "公元2024年02月29日";
    QTest::newRow("spin clamps to 28 February") << QDate(2023, 1, 31) << "spin 月份调节器 up"
                                                << "2023"
                                                << "2"
                                                << "公元2023年02月28日";
    QTest::newRow("next month from December") << QDate(2024, 12, 5) << "下月"
                                              << "2025"
                                              << "1"
                                              << "公元2025年01月05日";
    QTest::newRow("previous month from January") << QDate(2024, 1, 5) << "上月"
                                                 << "2023"
                                                 << "12"
                                                 << "公元2023年12月05日";
    QTest::newRow("previous month clamps") << QDate(2024, 3, 31) << "上月"
                                           << "2024"
                                           << "2"
                                           << "公元2024年02月29日";
    QTest::newRow("next year clamps") << QDate(2024, 2, 29) << "下年"
                                      << "2025"
                                      << "2"
                                      << "公元2025年02月28日";
    QTest::newRow("previous year") << QDate(2024, 5, 12) << "上年"
                                   << "2023"
                                   << "5"
                                   << "公元2023年05月12日";
    QTest::newRow("year spin up") << QDate(2024, 5, 12) << "spin 年份调节器 up"
                                  << "2025"
                                  << "5"
                                  << "公元2025年05月12日";
    QTest::newRow("year spin down") << QDate(2024, 5, 12) << "spin 年份调节器 down"
                                    << "2023"
                                    << "5"
                                    << "公元2023年05月12日";
}

void CalendarNavigationTest::stepsAndSpins()
{
    QFETCH(QDate, today);
    QFETCH(QString, action);
    QFETCH(QString, gregorian);
    open(today);
    press(action);
    QTEST(find<QLineEdit>("年份")->text(), "year");
    QTEST(find<QLineEdit>("月份")->text(), "month");
    QCOMPARE(label("公历")->text(), gregorian);
    // The grid follows: the selected day is the one the Gregorian line names.
    const QDate shown = QDate::fromString(gregorian.mid(2, 4) + gregorian.mid(7, 2) + gregorian.mid(10, 2), "yyyyMMdd");
    // The grid starts on Monday. 1 June 2024 is a Saturday, dayOfWeek 6, so firstCell is 5, the
    // 12th is cell 16, and the thirty days fill cells 5 to 34.
    const int firstCell = QDate(shown.year(), shown.month(), 1).dayOfWeek() - 1;
    QCOMPARE(BlueCells(board()), QList<int>{firstCell + shown.day() - 1});
    QCOMPARE(NumberedCells(board()), Range(firstCell, firstCell + shown.daysInMonth() - 1));
}

// Going forward past 9999 gives year 1, and a month back from January of year 1 gives December of
// 9999. For year 1 the 农历 and 干支 lines are empty, and the 公历 and 星期 lines move up to y 25 and 50.
void CalendarNavigationTest::yearsRunRoundThroughSmallYears()
{
    open(QDate(2024, 5, 12));
    typeInto("年份", "9999");
    QCOMPARE(label("公历")->text(), QStringLiteral("公元9999年05月12日"));
    press("下年");
    QCOMPARE(find<QLineEdit>("年份")->text(), QStringLiteral("1"));
    QCOMPARE(label("公历")->text(), QStringLiteral("公元0001年05月12日"));
    QVERIFY(label("农历")->text().isEmpty());
    QVERIFY(label("干支")->text().isEmpty());
    QCOMPARE(label("公历")->y(), 25);
    QCOMPARE(label("星期")->y(), 50);
    QCOMPARE(label("星期")->text(), QStringLiteral("星期六  国际护士节")); // 0001-05-12, as 4001-05-12
    QVERIFY(!label("闰年")->isVisible());

    typeInto("月份", "1");
    press("上月");
    QCOMPARE(find<QLineEdit>("年份")->text(), QStringLiteral("9999"));
    QCOMPARE(find<QLineEdit>("月份")->text(), QStringLiteral("12"));
    QCOMPARE(label("公历")->text(), QStringLiteral("公元9999年12月12日"));
    press("上年");
    QCOMPARE(label("公历")->text(), QStringLiteral("公元9998年12月12日"));
}

// The calendar ends with the date type at 9999: a larger year typed becomes 9999, and the next year is 1.
void CalendarNavigationTest::typedYearsStopAtTheLast()
{
    open(QDate(2024, 5, 12));
    // The last typed value is beyond the range of int, yet all three become 9999 in the box and on
    // the Gregorian line.
    for (const char *typed : {"10000", "2147483647", "99999999999999"}) {
        typeInto("年份", typed);
        QCOMPARE(find<QLineEdit>("年份")->text(), QStringLiteral("9999"));
        QCOMPARE(label("公历")->text(), QStringLiteral("公元9999年05月12日"));
    }
    press("下年");
    QCOMPARE(find<QLineEdit>("年份")->text(), QStringLiteral("1"));
    QCOMPARE(label("公历")->text(), QStringLiteral("公元0001年05月12日"));
}

// An empty, zero or unreadable year becomes 1, and an empty or out-of-range month becomes 1. Valid
// values are kept, and the 12th of the fixed 12 May 2024 carries over in every row.
void CalendarNavigationTest::boxCorrections_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("boxAfter");
    QTest::addColumn<QString>("gregorian");
    QTest::newRow("year box emptied") << "年份"
                                      << ""
                                      << "1"
                                      << "公元0001年05月12日";
    QTest::newRow("year 0") << "年份"
                            << "0"
                            << "1"
                            << "公元0001年05月12日";
    QTest::newRow("year not a number") << "年份"
                                       << "x"
                                       << "1"
                                       << "公元0001年05月12日";
    QTest::newRow("year 50") << "年份"
                             << "50"
                             << "50"
                             << "公元0050年05月12日";
    QTest::newRow("month 13") << "月份"
                              << "13"
                              << "1"
                              << "公元2024年01月12日";
    QTest::newRow("month 0") << "月份"
                             << "0"
                             << "1"
                             << "公元2024年01月12日";
    QTest::newRow("month emptied") << "月份"
                                   << ""
                                   << "1"
                                   << "公元2024年01月12日";
    QTest::newRow("month 9") << "月份"
                             << "9"
                             << "9"
                             << "公元2024年09月12日";
}

void CalendarNavigationTest::boxCorrections()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    open(QDate(2024, 5, 12));
    // The box name goes in as UTF-8 bytes, the same form as the string literals used in the other
    // tests.
    typeInto(box.toUtf8().constData(), typed);
    QTEST(find<QLineEdit>(box.toUtf8().constData())->text(), "boxAfter");
    QTEST(label("公历")->text(), "gregorian");
}

QTEST_MAIN(CalendarNavigationTest)
#include "CalendarNavigationTest.moc"
