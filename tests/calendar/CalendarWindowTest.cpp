// The perpetual calendar window, driven through its controls with the clock fixed: what the grid and the four
// lines show, how the steps, spins and boxes move through months and years, and what a click on the grid does.
#include "calendar/CalendarWindow.h"
#include "platform/DrawingBoard.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <memory>

using platform::DrawingBoard;

namespace {

// The drawing area of 日期板 is 283 x 116, so a cell is (283 - 1) / 7 by (116 - 1) / 6, every line inside.
constexpr int kCellWidth = 40;
constexpr int kCellHeight = 19;
const QColor kYellow(255, 255, 0);
const QColor kWhite(255, 255, 255);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 255, 0);

QRect Interior(int cell)
{
    return QRect(cell % 7 * kCellWidth + 1, cell / 7 * kCellHeight + 1, kCellWidth - 2, kCellHeight - 2);
}

bool CellHas(const DrawingBoard *board, int cell, const QColor &colour)
{
    const QRect area = Interior(cell) & board->canvas().rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (board->canvas().pixelColor(x, y) == colour)
                return true;
    return false;
}

// Cells filled blue (the selected day) and cells with a number written in them.
QList<int> BlueCells(const DrawingBoard *board)
{
    QList<int> cells;
    for (int cell = 0; cell < 42; ++cell)
        if (board->pixel(Interior(cell).topLeft() + QPoint(1, 1)) == kBlue)
            cells.append(cell);
    return cells;
}

QList<int> NumberedCells(const DrawingBoard *board)
{
    QList<int> cells;
    for (int cell = 0; cell < 42; ++cell)
        if (CellHas(board, cell, kYellow) || CellHas(board, cell, kWhite))
            cells.append(cell);
    return cells;
}

QList<int> Range(int first, int last)
{
    QList<int> cells;
    for (int cell = first; cell <= last; ++cell)
        cells.append(cell);
    return cells;
}

QPoint CellCentre(int cell)
{
    return QPoint(cell % 7 * kCellWidth + 20, cell / 7 * kCellHeight + 10);
}

} // namespace

class CalendarWindowTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void opensOnTodaySelected();
    void infoLines_data();
    void infoLines();
    void leapYearPicture_data();
    void leapYearPicture();
    void firstDayColumn_data();
    void firstDayColumn();
    void wholeGridOnTheBoard_data();
    void wholeGridOnTheBoard();
    void stepsAndSpins_data();
    void stepsAndSpins();
    void yearsRunRoundThroughSmallYears();
    void typedYearsStopAtTheLast();
    void boxCorrections_data();
    void boxCorrections();
    void dayClicks();
    void todayButtonAndClock();
    void destroyButtonClosesTheWindow();

private:
    CalendarWindow *open(const QDate &today, const QTime &time = QTime(10, 0));
    template <typename T> T *find(const char *name) const { return m_window->findChild<T *>(QString::fromUtf8(name)); }
    QLabel *label(const char *name) const { return find<QLabel>(name); }
    DrawingBoard *board() const { return find<DrawingBoard>("日期板"); }
    void typeInto(const char *box, const QString &text);
    void press(const QString &action);

    std::unique_ptr<FixedClock> m_clock;
    QPointer<CalendarWindow> m_window;
};

CalendarWindow *CalendarWindowTest::open(const QDate &today, const QTime &time)
{
    m_clock = std::make_unique<FixedClock>(QDateTime(today, time));
    m_window = new CalendarWindow;
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window))
        qWarning("calendar window not exposed");
    return m_window;
}

void CalendarWindowTest::cleanup()
{
    delete m_window;
    m_clock.reset();
}

void CalendarWindowTest::typeInto(const char *box, const QString &text)
{
    auto *edit = find<QLineEdit>(box);
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

void CalendarWindowTest::press(const QString &action)
{
    if (action.startsWith("spin")) { // e.g. "spin 月份调节器 up"
        auto *spin = m_window->findChild<QWidget *>(action.section(' ', 1, 1));
        const QString button = action.section(' ', 2, 2);
        QTest::mouseClick(spin->findChild<QToolButton *>(button), Qt::LeftButton);
    } else {
        QTest::mouseClick(m_window->findChild<QPushButton *>(action), Qt::LeftButton);
    }
}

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

void CalendarWindowTest::stepsAndSpins_data()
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

void CalendarWindowTest::stepsAndSpins()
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
    const int firstCell = QDate(shown.year(), shown.month(), 1).dayOfWeek() - 1;
    QCOMPARE(BlueCells(board()), QList<int>{firstCell + shown.day() - 1});
    QCOMPARE(NumberedCells(board()), Range(firstCell, firstCell + shown.daysInMonth() - 1));
}

void CalendarWindowTest::yearsRunRoundThroughSmallYears()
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
void CalendarWindowTest::typedYearsStopAtTheLast()
{
    open(QDate(2024, 5, 12));
    for (const char *typed : {"10000", "2147483647", "99999999999999"}) {
        typeInto("年份", typed);
        QCOMPARE(find<QLineEdit>("年份")->text(), QStringLiteral("9999"));
        QCOMPARE(label("公历")->text(), QStringLiteral("公元9999年05月12日"));
    }
    press("下年");
    QCOMPARE(find<QLineEdit>("年份")->text(), QStringLiteral("1"));
    QCOMPARE(label("公历")->text(), QStringLiteral("公元0001年05月12日"));
}

void CalendarWindowTest::boxCorrections_data()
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

void CalendarWindowTest::boxCorrections()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    open(QDate(2024, 5, 12));
    typeInto(box.toUtf8().constData(), typed);
    QTEST(find<QLineEdit>(box.toUtf8().constData())->text(), "boxAfter");
    QTEST(label("公历")->text(), "gregorian");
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
