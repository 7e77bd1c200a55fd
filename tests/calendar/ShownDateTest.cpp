// The calendar's shown date without its window: how the steps and spins move through months and years, what
// typed boxes become, where the days of a month lie in the grid, and how box texts read as numbers.
#include "calendar/ShownDate.h"

#include <QTest>

#include <limits>

using calendar::ShownDate;

namespace {

// Applies steps written as "year+", "year-", "month+", "month-", "spin+", "spin-", "typeYear 50", "typeMonth 13".
// False when a step is unknown.
bool Apply(ShownDate &shown, const QString &steps)
{
    // Steps are split on commas with empty pieces dropped, so "month+, month+" gives two steps;
    // each step is trimmed before its name is read.
    for (const QString &step : steps.split(',', Qt::SkipEmptyParts)) {
        // The name is the first space-separated word, so "typeYear 50" gives "typeYear", and
        // section(' ', 1) later yields its number.
        const QString name = step.trimmed().section(' ', 0, 0);
        // Any name not ending in '+' gets -1, including the type steps, whose branches ignore the
        // delta.
        const int delta = name.endsWith('+') ? +1 : -1;
        // Prefix matches route both "year+" and "year-" here; "typeYear" and "typeMonth" start
        // with "type", so they fall through to the exact checks below.
        if (name.startsWith("year"))
            shown.stepYear(delta);
        else if (name.startsWith("month"))
            shown.stepMonth(delta);
        else if (name.startsWith("spin"))
            shown.spinMonth(delta);
        else if (name == "typeYear")
            shown.typeYear(step.trimmed().section(' ', 1).toInt());
        else if (name == "typeMonth")
            shown.typeMonth(step.trimmed().section(' ', 1).toInt());
        else {
            // Steps applied before the unknown one stay applied; steps() fails the row through
            // QVERIFY.
            qWarning("unknown step %s", qPrintable(step));
            return false;
        }
    }
    return true;
}

// Builds the text the rows expect as year-month-day with unpadded numbers, adding " small" in
// small-year mode; for example, year 4 on 29 February reads "4-2-29 small".
QString Shown(const ShownDate &shown)
{
    return QStringLiteral("%1-%2-%3%4")
        .arg(shown.shownYear())
        .arg(shown.month())
        .arg(shown.selectedDay())
        .arg(shown.isSmallYear() ? " small" : "");
}

} // namespace

class ShownDateTest : public QObject {
    Q_OBJECT
private slots:
    // The rows expect both ends of the range to wrap: the month before January of year 1 is
    // December 9999, and the month after December 9999 is January of year 1. Years 1 to 99 show as
    // small (99 is small, 100 is not).
    void steps_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("shown"); // year-month-day, " small" in small-year mode
        QTest::newRow("next month from December") << QDate(2024, 12, 5) << "month+"
                                                  << "2025-1-5";
        QTest::newRow("previous month from January") << QDate(2024, 1, 5) << "month-"
                                                     << "2023-12-5";
        QTest::newRow("previous month from January of year 1") << QDate(1, 1, 5) << "month-"
                                                               << "9999-12-5";
        QTest::newRow("next month from December 9999") << QDate(9999, 12, 5) << "month+"
                                                       << "1-1-5 small";
        QTest::newRow("next year from 9999") << QDate(9999, 5, 12) << "year+"
                                             << "1-5-12 small";
        QTest::newRow("previous year from 1") << QDate(1, 5, 12) << "year-"
                                              << "9999-5-12";
        QTest::newRow("out of the small years") << QDate(99, 3, 1) << "year+"
                                                << "100-3-1";
        QTest::newRow("into the small years") << QDate(100, 3, 1) << "year-"
                                              << "99-3-1 small";
        QTest::newRow("spin stops at 12") << QDate(2024, 12, 5) << "spin+"
                                          << "2024-12-5";
        QTest::newRow("spin stops at 1") << QDate(2024, 1, 5) << "spin-"
                                         << "2024-1-5";
        QTest::newRow("spin to 29 February") << QDate(2024, 1, 31) << "spin+"
                                             << "2024-2-29";
        QTest::newRow("spin to 28 February") << QDate(2023, 1, 31) << "spin+"
                                             << "2023-2-28";
        QTest::newRow("small leap year 4") << QDate(4, 1, 31) << "spin+"
                                           << "4-2-29 small";
        QTest::newRow("year 100 is no leap year") << QDate(100, 1, 31) << "spin+"
                                                  << "100-2-28";
        QTest::newRow("previous month clamps") << QDate(2024, 3, 31) << "month-"
                                               << "2024-2-29";
        QTest::newRow("next year clamps") << QDate(2024, 2, 29) << "year+"
                                          << "2025-2-28";
        // The first step clamps 31 to 29 in February, and the second keeps 29 in March rather than
        // going back to 31, so the clamp replaces the selected day.
        QTest::newRow("the day goes only as far as a month reaches") << QDate(2024, 1, 31) << "month+, month+"
                                                                     << "2024-3-29";
        QTest::newRow("typed years") << QDate(2024, 5, 12) << "typeYear 50"
                                     << "50-5-12 small";
        QTest::newRow("typed year then steps") << QDate(2024, 5, 12) << "typeYear 99, year+, year+"
                                               << "101-5-12";
        QTest::newRow("typed month clamps the day") << QDate(2024, 3, 31) << "typeMonth 4"
                                                    << "2024-4-30";
        // A typed int maximum becomes 9999 (see typedBoxes), so the next year wraps to year 1 in
        // small mode.
        QTest::newRow("far year typed, then the next")
            << QDate(2024, 5, 12) << QStringLiteral("typeYear %1, year+").arg(std::numeric_limits<int>::max())
            << "1-5-12 small";
    }

    // Beyond the shown text, date() must agree with selectedDay() and be valid, so no step may
    // leave a day the month lacks.
    void steps()
    {
        QFETCH(QDate, start);
        QFETCH(QString, steps);
        ShownDate shown(start);
        QVERIFY(Apply(shown, steps));
        QTEST(Shown(shown), "shown");
        QCOMPARE(shown.date().day(), shown.selectedDay());
        QVERIFY(shown.date().isValid());
    }

    // What each box shows once the operator's number was taken.
    void typedBoxes_data()
    {
        QTest::addColumn<bool>("year"); // the year box, else the month box
        QTest::addColumn<int>("typed");
        // The number the box shows after the typed one was taken, as typeYear or typeMonth returns
        // it.
        QTest::addColumn<int>("boxAfter");
        QTest::addColumn<QString>("shown");
        // The int extremes check that taking a typed number neither overflows nor wraps.
        const int most = std::numeric_limits<int>::max();
        const int least = std::numeric_limits<int>::min();
        // Per these rows, years outside the range go to the nearer end (0 gives 1, 10000 gives
        // 9999), while an out-of-range month always becomes 1, even 13.
        QTest::newRow("year 0") << true << 0 << 1 << "1-5-12 small";
        QTest::newRow("year below 0") << true << -5 << 1 << "1-5-12 small";
        QTest::newRow("lowest number") << true << least << 1 << "1-5-12 small";
        QTest::newRow("year 99") << true << 99 << 99 << "99-5-12 small";
        QTest::newRow("year 100") << true << 100 << 100 << "100-5-12";
        QTest::newRow("year 9999") << true << 9999 << 9999 << "9999-5-12";
        QTest::newRow("year 10000") << true << 10000 << 9999 << "9999-5-12";
        QTest::newRow("highest number") << true << most << 9999 << "9999-5-12";
        QTest::newRow("month 0") << false << 0 << 1 << "2024-1-12";
        QTest::newRow("month 13") << false << 13 << 1 << "2024-1-12";
        QTest::newRow("month 12") << false << 12 << 12 << "2024-12-12";
        QTest::newRow("month below 0") << false << -1 << 1 << "2024-1-12";
    }

    void typedBoxes()
    {
        QFETCH(bool, year);
        QFETCH(int, typed);
        ShownDate shown(QDate(2024, 5, 12));
        QTEST(year ? shown.typeYear(typed) : shown.typeMonth(typed), "boxAfter");
        QTEST(Shown(shown), "shown");
    }

    // Cells count from 0 with Monday first, as the rows show. The last cell is the first cell plus
    // the month's days minus 1; for May 2024, which starts on a Wednesday, that is 2 + 31 - 1 =
    // 32.
    void cells_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("firstCell");
        QTest::addColumn<int>("lastCell");
        // A Sunday start puts day 1 in cell 6 and day 31 in cell 36, which lies in the sixth row
        // of seven columns (cells 35 to 41).
        QTest::newRow("31 days from a Sunday: six rows") << QDate(2027, 8, 1) << 6 << 36;
        QTest::newRow("from a Wednesday") << QDate(2024, 5, 1) << 2 << 32;
        QTest::newRow("28 days from a Monday: four rows") << QDate(2021, 2, 1) << 0 << 27;
        QTest::newRow("small year 1 from a Monday") << QDate(1, 1, 1) << 0 << 30;
        QTest::newRow("small leap February from a Sunday") << QDate(4, 2, 1) << 6 << 34;
    }

    void cells()
    {
        QFETCH(QDate, month);
        QFETCH(int, firstCell);
        QFETCH(int, lastCell);
        const ShownDate shown(month);
        QCOMPARE(shown.cellOfDay(1), firstCell);
        QCOMPARE(shown.cellOfDay(shown.daysInMonth()), lastCell);
        // The loop runs from -1 to kCells inclusive, one cell past each end, so cells outside the
        // grid must give 0 as well as those before day 1 and after the last day.
        for (int cell = -1; cell <= ShownDate::kCells; ++cell) {
            // Inside the month a cell maps to its offset plus one; with firstCell 2, cell 5 is day
            // 4.
            const int day = cell >= firstCell && cell <= lastCell ? cell - firstCell + 1 : 0;
            QCOMPARE(shown.dayInCell(cell), day);
        }
    }

    // 2023 is no leap year, so 29 February is refused along with 0, 31 and -1; each refusal must
    // leave the selected day at 10.
    void selectingADay()
    {
        ShownDate shown(QDate(2023, 2, 10));
        for (int day : {0, 29, 31, -1})
            QVERIFY(!shown.selectDay(day));
        QCOMPARE(shown.selectedDay(), 10);
        QVERIFY(shown.selectDay(28));
        QCOMPARE(shown.date(), QDate(2023, 2, 28));
    }

    // The rows expect a number to be read as a whole, with surrounding spaces allowed. Fractions
    // and exponents are cut towards zero ("-3.7" gives -3, "1e3" gives 1000), values past int
    // saturate at its limits, and text with letters, empty text or "nan" give 0.
    void boxNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("plain") << "2024" << 2024;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("not a number") << "x" << 0;
        QTest::newRow("a number and letters") << "12a" << 0;
        QTest::newRow("cut towards zero") << "12.9" << 12;
        QTest::newRow("negative cut towards zero") << "-3.7" << -3;
        QTest::newRow("spaces around") << " 42 " << 42;
        QTest::newRow("exponent") << "1e3" << 1000;
        QTest::newRow("beyond the whole numbers") << "99999999999" << std::numeric_limits<int>::max();
        QTest::newRow("below the whole numbers") << "-99999999999" << std::numeric_limits<int>::min();
        QTest::newRow("not a number by name") << "nan" << 0;
    }

    void boxNumbers()
    {
        QFETCH(QString, text);
        QTEST(calendar::BoxNumber(text), "number");
    }
};

// QTEST_MAIN supplies main, creates the application and runs each private slot, feeding each one
// the rows of its _data slot.
QTEST_MAIN(ShownDateTest)
#include "ShownDateTest.moc"
