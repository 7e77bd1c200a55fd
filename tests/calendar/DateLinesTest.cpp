// The texts of the calendar window without the window: the four lines for a selected day, in and outside the
// lunar range and in the small years, and the clock line.
#include "calendar/DateLines.h"
#include "calendar/ShownDate.h"

#include <QTest>

using calendar::ShownDate;

// Each data row goes through ShownDate into LinesOf, and all six fields of the result are compared
// with the row. clockLine checks ClockLine on its own.
class DateLinesTest : public QObject {
    Q_OBJECT
private slots:
    void lines_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("gregorian");
        QTest::addColumn<QString>("weekday");
        // In every row, weekend is true exactly when the day is a Saturday or a Sunday.
        QTest::addColumn<bool>("weekend");
        QTest::addColumn<bool>("lunarKnown");
        QTest::addColumn<QString>("lunar");
        QTest::addColumn<QString>("sexagenary");
        // A festival follows the weekday after two spaces. Without a festival the lunar text still
        // keeps its leading and trailing space.
        QTest::newRow("mother's day") << QDate(2024, 5, 12) << "公元2024年05月12日"
                                      << "星期日  母亲节" << true << true << " 辰龙年 四月 初五 "
                                      << "甲辰年 己巳月 丙子日";
        QTest::newRow("a plain Monday") << QDate(2024, 5, 20) << "公元2024年05月20日"
                                        << "星期一" << false << true << " 辰龙年 四月 十三 "
                                        << "甲辰年 己巳月 甲申日";
        QTest::newRow("spring festival") << QDate(2024, 2, 10) << "公元2024年02月10日"
                                         << "星期六" << true << true << " 辰龙年 正月 初一 (春节)"
                                         << "甲辰年 丙寅月 甲辰日";
        QTest::newRow("first lunar day, with its era")
            << QDate(1881, 1, 30) << "公元1881年01月30日"
            << "星期日" << true << true << " 光绪七年 巳蛇年 正月 初一 (春节)"
            << "辛巳年 庚寅月 甲子日";
        // Outside the lunar range, lunarKnown is false and both the lunar and the sexagenary texts
        // are empty. The Gregorian and weekday lines are still filled.
        QTest::newRow("day before the lunar range") << QDate(1881, 1, 29) << "公元1881年01月29日"
                                                    << "星期六" << true << false << ""
                                                    << "";
        QTest::newRow("day after the lunar range") << QDate(2061, 1, 3) << "公元2061年01月03日"
                                                   << "星期一" << false << false << ""
                                                   << "";
        // Small years are zero-padded to four digits, and festivals keyed by month and day still
        // appear.
        QTest::newRow("small year with a festival") << QDate(1, 5, 12) << "公元0001年05月12日"
                                                    << "星期六  国际护士节" << true << false << ""
                                                    << "";
        QTest::newRow("small year, a Tuesday") << QDate(50, 3, 1) << "公元0050年03月01日"
                                               << "星期二" << false << false << ""
                                               << "";
        // This is the last date the rows reach, so the lines are checked at the far end of the
        // years QDate can hold.
        QTest::newRow("last day") << QDate(9999, 12, 31) << "公元9999年12月31日"
                                  << "星期五" << false << false << ""
                                  << "";
    }

    void lines()
    {
        QFETCH(QDate, day);
        const calendar::DateLines lines = calendar::LinesOf(ShownDate(day));
        QTEST(lines.gregorian, "gregorian");
        QTEST(lines.weekday, "weekday");
        QTEST(lines.weekend, "weekend");
        QTEST(lines.lunarKnown, "lunarKnown");
        QTEST(lines.lunar, "lunar");
        QTEST(lines.sexagenary, "sexagenary");
    }

    void clockLine_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("line");
        // The hour is not padded, minutes and seconds always take two digits, and the separators
        // are full-width colons.
        QTest::newRow("morning") << QTime(9, 5, 7) << "9：05：07";
        QTest::newRow("just after midnight") << QTime(0, 0, 1) << "0：00：01";
        QTest::newRow("before midnight") << QTime(23, 59, 9) << "23：59：09";
        QTest::newRow("noon") << QTime(12, 0, 0) << "12：00：00";
    }

    void clockLine()
    {
        QFETCH(QTime, time);
        QTEST(calendar::ClockLine(time), "line");
    }
};

QTEST_MAIN(DateLinesTest)
#include "DateLinesTest.moc"
