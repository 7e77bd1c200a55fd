// The perpetual calendar window, driven through its controls with the clock fixed: what the grid and the four
// lines show, what a click on the grid does, the today button and the ticking clock, and closing the window.
#include "CalendarWindowFixture.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

class CalendarWindowTest : public CalendarWindowFixture {
    Q_OBJECT
private slots:
    void opensOnTodaySelected();
    void infoLines_data();
    void infoLines();
    void leapYearPicture_data();
    void leapYearPicture();
    void firstDayColumn_data();
    void firstDayColumn();
    void wholeGridOnTheBoard_data();
    void wholeGridOnTheBoard();
    void dayClicks();
    void todayButtonAndClock();
    void destroyButtonClosesTheWindow();
};

void CalendarWindowTest::opensOnTodaySelected()
{
    open(QDate(2024, 5, 12), QTime(9, 5, 7));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("万年历"));
    QCOMPARE(m_window->size(), QSize(319, 373));
    QVERIFY(m_window->parent() == nullptr);
    QVERIFY(m_window->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(find<QLineEdit>("年份")->text(), QStringLiteral("2024"));
    QCOMPARE(find<QLineEdit>("月份")->text(), QStringLiteral("5"));
    QCOMPARE(label("时间")->text(), QStringLiteral("9：05：07"));
    QVERIFY(label("闰年")->isVisible());

    // 1 May 2024 is a Wednesday: the days fill cells 2 to 32, and the 12th (cell 13) is white on blue.
    QCOMPARE(NumberedCells(board()), Range(2, 32));
    QCOMPARE(BlueCells(board()), QList<int>{13});
    QVERIFY(CellHas(board(), 13, kWhite));
    QVERIFY(!CellHas(board(), 13, kYellow));
    for (int cell : {2, 12, 14, 32})
        QVERIFY(CellHas(board(), cell, kYellow) && !CellHas(board(), cell, kWhite));
    // The grid lines are black; a cell outside the month keeps the board's colour.
    QCOMPARE(board()->pixel(QPoint(kCellWidth, 5)), QColor(Qt::black));
    QCOMPARE(board()->pixel(CellCentre(0)), QColor(255, 80, 128));
}

void CalendarWindowTest::infoLines_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("gregorian");
    QTest::addColumn<QString>("weekday");
    QTest::addColumn<bool>("green");
    QTest::addColumn<QString>("lunar");
    QTest::addColumn<QString>("names");
    QTest::addColumn<int>("gregorianTop");

    QTest::newRow("mother's day") << QDate(2024, 5, 12) << "公元2024年05月12日"
                                  << "星期日  母亲节" << true << " 辰龙年 四月 初五 "
                                  << "甲辰年 己巳月 丙子日" << 3;
    QTest::newRow("red cross day, a Wednesday") << QDate(2024, 5, 8) << "公元2024年05月08日"
                                                << "星期三  世界红十字日" << false << " 辰龙年 四月 初一 "
                                                << "甲辰年 己巳月 壬申日" << 3;
    QTest::newRow("spring festival, a Saturday") << QDate(2024, 2, 10) << "公元2024年02月10日"
                                                 << "星期六" << true << " 辰龙年 正月 初一 (春节)"
                                                 << "甲辰年 丙寅月 甲辰日" << 3;
    QTest::newRow("first lunar day") << QDate(1881, 1, 30) << "公元1881年01月30日"
                                     << "星期日" << true << " 光绪七年 巳蛇年 正月 初一 (春节)"
                                     << "辛巳年 庚寅月 甲子日" << 3;
    QTest::newRow("day before the range") << QDate(1881, 1, 29) << "公元1881年01月29日"
                                          << "星期六" << true << ""
                                          << "" << 25;
    QTest::newRow("day after the range") << QDate(2061, 1, 3) << "公元2061年01月03日"
                                         << "星期一" << false << ""
                                         << "" << 25;
}

void CalendarWindowTest::infoLines()
{
    QFETCH(QDate, date);
    QFETCH(bool, green);
    QFETCH(int, gregorianTop);
    open(date);
    QTEST(label("公历")->text(), "gregorian");
    QTEST(label("星期")->text(), "weekday");
    QCOMPARE(label("星期")->palette().color(QPalette::WindowText), green ? kGreen : kWhite);
    QTEST(label("农历")->text(), "lunar");
    QTEST(label("干支")->text(), "names");
    QCOMPARE(label("公历")->y(), gregorianTop);
    QCOMPARE(label("星期")->y(), gregorianTop == 3 ? 26 : 50);
}

void CalendarWindowTest::leapYearPicture_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<bool>("shown");
    QTest::newRow("2024") << "2024" << true;
    QTest::newRow("1900") << "1900" << false;
    QTest::newRow("2000") << "2000" << true;
    QTest::newRow("2023") << "2023" << false;
    QTest::newRow("small year 4") << "4" << true;
    QTest::newRow("100") << "100" << false;
}

void CalendarWindowTest::leapYearPicture()
{
    QFETCH(QString, year);
    open(QDate(2023, 3, 1));
    typeInto("年份", year);
    QTEST(label("闰年")->isVisible(), "shown");
}

void CalendarWindowTest::firstDayColumn_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("firstCell");
    QTest::addColumn<int>("lastCell");
    QTest::newRow("31 days from a Sunday") << QDate(2023, 1, 15) << 6 << 36;
    QTest::newRow("30 days from a Sunday") << QDate(2024, 9, 15) << 6 << 35;
    QTest::newRow("from a Monday") << QDate(2024, 1, 15) << 0 << 30;
    QTest::newRow("leap February from a Thursday") << QDate(2024, 2, 15) << 3 << 31;
}

void CalendarWindowTest::firstDayColumn()
{
    QFETCH(QDate, today);
    QFETCH(int, firstCell);
    QFETCH(int, lastCell);
    open(today);
    QCOMPARE(NumberedCells(board()), Range(firstCell, lastCell));
    QCOMPARE(BlueCells(board()), QList<int>{firstCell + 14});
}

// Each first weekday with a month of 31 days, so that the months needing six rows are among them.
void CalendarWindowTest::wholeGridOnTheBoard_data()
{
    QTest::addColumn<QDate>("today");
    QSet<int> firstWeekdays;
    for (QDate first(2027, 1, 1); firstWeekdays.size() < 7; first = first.addMonths(1))
        if (first.daysInMonth() == 31 && !firstWeekdays.contains(first.dayOfWeek())) {
            firstWeekdays.insert(first.dayOfWeek());
            QTest::addRow("%s", qPrintable(first.toString("yyyy-MM"))) << first;
        }
}

// Counted on the board as drawn: the black runs across the last row are the vertical grid lines, those down a
// column the horizontal ones (numbers are yellow or white; today's outlined blue mark is in another column).
void CalendarWindowTest::wholeGridOnTheBoard()
{
    QFETCH(QDate, today);
    open(today);
    const QImage canvas = board()->canvas();
    QCOMPARE(board()->size(), canvas.size());
    const auto blackRuns = [&](QPoint at, const QPoint &step) {
        int runs = 0;
        bool inRun = false;
        for (; canvas.rect().contains(at); at += step) {
            const bool black = canvas.pixelColor(at) == QColor(Qt::black);
            runs += black && !inRun;
            inRun = black;
        }
        return runs;
    };
    QCOMPARE(blackRuns(QPoint(0, canvas.height() - 8), QPoint(1, 0)), 8);
    const int clearColumn = (today.dayOfWeek() + 2) % 7; // not the column of the 1st
    QCOMPARE(blackRuns(QPoint(canvas.width() * clearColumn / 7 + 10, 0), QPoint(0, 1)), 7);
    const int lastCell = today.dayOfWeek() - 1 + 30;
    QVERIFY(canvas.rect().contains(Interior(lastCell)));
    QVERIFY(CellHas(board(), lastCell, kYellow));
}

void CalendarWindowTest::dayClicks()
{
    open(QDate(2024, 5, 12));
    const QImage before = board()->canvas();
    const QString gregorian = label("公历")->text();

    // Cell 0 lies before the 1st (a Wednesday); cell 13 is the selected day itself; the last pixels of the board
    // lie beside the grid.
    QList<QPoint> points = {QPoint(board()->width() - 1, 5), QPoint(5, board()->height() - 1)};
    for (int cell : {0, 1, 33, 41})
        points << CellCentre(cell);
    for (const QPoint &at : points) {
        QTest::mouseClick(board(), Qt::LeftButton, {}, at);
        QCOMPARE(board()->canvas(), before);
        QCOMPARE(label("公历")->text(), gregorian);
    }
    QTest::mouseClick(board(), Qt::LeftButton, {}, CellCentre(13));
    QCOMPARE(board()->canvas(), before);

    QTest::mouseClick(board(), Qt::LeftButton, {}, CellCentre(21)); // the 20th, a Monday
    QCOMPARE(BlueCells(board()), QList<int>{21});
    QVERIFY(CellHas(board(), 21, kWhite));
    QVERIFY(CellHas(board(), 13, kYellow) && !CellHas(board(), 13, kWhite));
    QCOMPARE(label("公历")->text(), QStringLiteral("公元2024年05月20日"));
    QCOMPARE(label("星期")->text(), QStringLiteral("星期一"));
    QCOMPARE(label("星期")->palette().color(QPalette::WindowText), kWhite);
    QCOMPARE(label("农历")->text(), QStringLiteral(" 辰龙年 四月 十三 "));
    QCOMPARE(label("干支")->text(), QStringLiteral("甲辰年 己巳月 甲申日"));

    // The selected day stays when the month changes.
    press("下月");
    QCOMPARE(label("公历")->text(), QStringLiteral("公元2024年06月20日"));
}

void CalendarWindowTest::todayButtonAndClock()
{
    open(QDate(2024, 5, 12), QTime(9, 5, 7));
    press("下年");
    press("下月");
    m_clock->set(QDateTime(QDate(2024, 5, 13), QTime(23, 59, 9)));
    press("今天");
    QCOMPARE(find<QLineEdit>("年份")->text(), QStringLiteral("2024"));
    QCOMPARE(find<QLineEdit>("月份")->text(), QStringLiteral("5"));
    QCOMPARE(label("公历")->text(), QStringLiteral("公元2024年05月13日"));
    QCOMPARE(BlueCells(board()), QList<int>{14});
    QCOMPARE(label("时间")->text(), QStringLiteral("23：59：09"));

    m_clock->set(QDateTime(QDate(2024, 5, 14), QTime(0, 0, 1)));
    QTRY_COMPARE_WITH_TIMEOUT(label("时间")->text(), QStringLiteral("0：00：01"), 3000);
    QCOMPARE(label("公历")->text(), QStringLiteral("公元2024年05月13日")); // the tick touches only the clock line
}

void CalendarWindowTest::destroyButtonClosesTheWindow()
{
    open(QDate(2024, 5, 12));
    QCOMPARE(find<QPushButton>("按钮1")->text(), QStringLiteral("销毁"));
    press("按钮1");
    QTRY_VERIFY(m_window.isNull());
}

QTEST_MAIN(CalendarWindowTest)
#include "CalendarWindowTest.moc"
