#include "calendar/CalendarWindow.h"

#include "calendar/CalendarPictures.h"
#include "calendar/Festivals.h"
#include "calendar/LunarCalendar.h"
#include "calendar/MonthGrid.h"
#include "calendar/SpinButtons.h"
#include "platform/DrawingBoard.h"
#include "platform/ProgramServices.h"
#include "platform/WindowSkin.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include <cmath>
#include <limits>

using namespace calendar;
using platform::DrawingBoard;

namespace {

const QColor kBoardBackground(255, 80, 128);
const QColor kDayYellow(255, 255, 0);
const QColor kSelectedWhite(255, 255, 255);
const QColor kSelectedBlue(0, 0, 255);
const QColor kWeekendGreen(0, 255, 0);
const QColor kBoxBlue(0, 0, 255);
const QColor kBoxSilver(192, 192, 192);
constexpr int kSmallYearOffset = 4000;
constexpr int kLastYear = 9999;

template <typename T> T *control(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *c = new T(parent);
    c->setObjectName(QString::fromUtf8(name));
    c->setGeometry(geometry);
    return c;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

QFont kaiFont(int pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("楷体_GB2312"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// A box's text as a whole number, cut towards zero; text that is no number reads 0.
int ReadNumber(const QLineEdit *box)
{
    bool ok = false;
    const double value = box->text().toDouble(&ok);
    if (!ok || std::isnan(value))
        return 0;
    return int(
        qBound(double(std::numeric_limits<int>::min()), std::trunc(value), double(std::numeric_limits<int>::max())));
}

// The year before or after: the years run round from 9999 to 1.
int NextYear(int year, int delta)
{
    if (delta < 0)
        return year == 1 ? kLastYear : year - 1;
    return year == kLastYear ? 1 : year + 1;
}

} // namespace

CalendarWindow::CalendarWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("万年历"));
    setFixedSize(319, 373);
    createControls();
    connectHandlers();
    platform::ApplyWindowSkin(this, 画板3, platform::SilverSkin);
    m_grid = std::make_unique<MonthGrid>(日期板);
    m_grid->drawLines();
    GoToToday();
    时钟1->start();
}

CalendarWindow::~CalendarWindow() = default;

// The layout: every control's position and size (inside 画板1 for the four info lines).
void CalendarWindow::createControls()
{
    画板1 = control<DrawingBoard>(this, "画板1", {34, 36, 248, 104});
    公历 = control<QLabel>(画板1, "公历", {10, 3, 216, 18});
    星期 = control<QLabel>(画板1, "星期", {6, 26, 224, 22});
    农历 = control<QLabel>(画板1, "农历", {1, 52, 234, 16});
    干支 = control<QLabel>(画板1, "干支", {31, 72, 175, 16});
    星期一 = control<QLabel>(this, "星期一", {15, 146, 42, 20});
    星期二 = control<QLabel>(this, "星期二", {56, 146, 42, 20});
    星期三 = control<QLabel>(this, "星期三", {97, 146, 42, 20});
    星期四 = control<QLabel>(this, "星期四", {138, 146, 42, 20});
    星期五 = control<QLabel>(this, "星期五", {179, 146, 42, 20});
    星期六 = control<QLabel>(this, "星期六", {220, 146, 42, 20});
    星期日 = control<QLabel>(this, "星期日", {261, 146, 42, 20});
    // The board's 2-pixel sunken edge is a frame of its own; the board is the drawing area inside it.
    日期板边框 = control<QFrame>(this, "日期板边框", {16, 165, 287, 120});
    日期板 = control<DrawingBoard>(this, "日期板", {18, 167, 283, 116});
    上年 = control<QPushButton>(this, "上年", {14, 285, 58, 23});
    上月 = control<QPushButton>(this, "上月", {72, 285, 58, 23});
    今天 = control<QPushButton>(this, "今天", {130, 285, 58, 23});
    下月 = control<QPushButton>(this, "下月", {188, 285, 58, 23});
    下年 = control<QPushButton>(this, "下年", {246, 285, 58, 23});
    时间 = control<QLabel>(this, "时间", {111, 314, 96, 16});
    闰年 = control<QLabel>(this, "闰年", {10, 336, 23, 23});
    年份 = control<QLineEdit>(this, "年份", {37, 336, 43, 24});
    年份调节器 = control<SpinButtons>(this, "年份调节器", {80, 336, 15, 24});
    月份 = control<QLineEdit>(this, "月份", {104, 336, 27, 24});
    月份调节器 = control<SpinButtons>(this, "月份调节器", {131, 336, 15, 24});
    按钮1 = control<QPushButton>(this, "按钮1", {234, 337, 56, 24});
    画板3 = control<DrawingBoard>(this, "画板3", {291, 82, 24, 48});
    时钟1 = new QTimer(this);
    时钟1->setObjectName(QStringLiteral("时钟1"));
    时钟1->setInterval(1000);
    dressInfoLines();
    dressGridAndHeads();
    dressButtons();
    dressBoxes();
}

void CalendarWindow::dressInfoLines()
{
    画板1->setBackgroundColor(kBoardBackground);
    公历->setText(QStringLiteral("公历"));
    农历->setText(QStringLiteral("农历"));
    干支->setText(QStringLiteral("干支"));
    公历->setFont(kaiFont(16, true));
    星期->setFont(kaiFont(18, true));
    农历->setFont(kaiFont(14));
    干支->setFont(kaiFont(14));
    for (QLabel *line : {公历, 星期, 农历, 干支}) {
        line->setAlignment(Qt::AlignCenter);
        setTextColour(line, kSelectedWhite);
    }
    setTextColour(农历, kDayYellow);
}

void CalendarWindow::dressGridAndHeads()
{
    const QList<QLabel *> heads = {星期一, 星期二, 星期三, 星期四, 星期五, 星期六, 星期日};
    for (QLabel *head : heads) {
        head->setText(head->objectName());
        head->setAlignment(Qt::AlignCenter);
        head->setFont(kaiFont(12, true));
    }
    日期板边框->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    日期板边框->setLineWidth(2);
    日期板->setBackgroundColor(kBoardBackground);
    日期板->installEventFilter(this);
}

void CalendarWindow::dressButtons()
{
    const QSize face(54, 19);
    const auto dress = [face](QPushButton *button, const QString &text, ArrowSide arrow) {
        button->setIcon(StepButtonFace(text, arrow, face));
        button->setIconSize(face);
        button->setToolTip(button->objectName());
        button->setFocusPolicy(Qt::NoFocus);
    };
    dress(上年, QStringLiteral("年"), ArrowSide::Left);
    dress(上月, QStringLiteral("月"), ArrowSide::Left);
    dress(今天, QStringLiteral("今天"), ArrowSide::None);
    dress(下月, QStringLiteral("月"), ArrowSide::Right);
    dress(下年, QStringLiteral("年"), ArrowSide::Right);
    按钮1->setText(QStringLiteral("销毁"));
    时间->setText(QStringLiteral("时间"));
    时间->setAlignment(Qt::AlignCenter);
    时间->setFont(kaiFont(14, true));
    闰年->setPixmap(LeapYearPicture());
    闰年->hide();
    画板3->hide();
}

void CalendarWindow::dressBoxes()
{
    for (QLineEdit *box : {年份, 月份}) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Text, kBoxBlue);
        palette.setColor(QPalette::Base, kBoxSilver);
        box->setPalette(palette);
        box->setAlignment(Qt::AlignCenter);
    }
}

void CalendarWindow::connectHandlers()
{
    connect(时钟1, &QTimer::timeout, this, &CalendarWindow::onClockTick);
    connect(今天, &QPushButton::clicked, this, &CalendarWindow::onTodayClicked);
    connect(上年, &QPushButton::clicked, this, &CalendarWindow::onPreviousYearClicked);
    connect(下年, &QPushButton::clicked, this, &CalendarWindow::onNextYearClicked);
    connect(上月, &QPushButton::clicked, this, &CalendarWindow::onPreviousMonthClicked);
    connect(下月, &QPushButton::clicked, this, &CalendarWindow::onNextMonthClicked);
    connect(年份调节器, &SpinButtons::stepped, this, &CalendarWindow::onYearSpin);
    connect(月份调节器, &SpinButtons::stepped, this, &CalendarWindow::onMonthSpin);
    connect(年份, &QLineEdit::textChanged, this, &CalendarWindow::onYearBoxChanged);
    connect(月份, &QLineEdit::textChanged, this, &CalendarWindow::onMonthBoxChanged);
    connect(按钮1, &QPushButton::clicked, this, &CalendarWindow::onDestroyClicked);
}

bool CalendarWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == 日期板 && event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton) {
            ClickDay(press->position().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CalendarWindow::onClockTick()
{
    RewriteClock();
}

void CalendarWindow::onTodayClicked()
{
    GoToToday();
}

void CalendarWindow::onPreviousYearClicked()
{
    StepYear(-1);
}

void CalendarWindow::onNextYearClicked()
{
    StepYear(+1);
}

void CalendarWindow::onPreviousMonthClicked()
{
    StepMonth(-1);
}

void CalendarWindow::onNextMonthClicked()
{
    StepMonth(+1);
}

void CalendarWindow::onYearSpin(int delta)
{
    StepYear(delta);
}

// The month spin stops at the ends of the year instead of running into the next one.
void CalendarWindow::onMonthSpin(int delta)
{
    const int month = m_month + delta;
    if (month >= 1 && month <= 12)
        WriteBox(月份, month, BoxWrite::RunsHandler);
}

void CalendarWindow::onYearBoxChanged()
{
    int year = ReadNumber(年份);
    if (year < 1) {
        year = 1;
        WriteBox(年份, 1, BoxWrite::Quiet);
    }
    ShowYearAndMonth(year, m_month);
}

void CalendarWindow::onMonthBoxChanged()
{
    int month = ReadNumber(月份);
    if (month < 1 || month > 12) {
        month = 1;
        WriteBox(月份, 1, BoxWrite::Quiet);
    }
    ShowYearAndMonth(ReadNumber(年份), month);
}

void CalendarWindow::onDestroyClicked()
{
    close();
}

void CalendarWindow::GoToToday()
{
    闰年->hide();
    m_smallYear = false;
    const QDate today = platform::Now().date();
    m_year = today.year();
    m_month = today.month();
    m_selectedDay = today.day();
    RewriteClock();
    ShowMonth();
}

void CalendarWindow::ShowMonth()
{
    WriteBox(年份, shownYear(), BoxWrite::Quiet);
    WriteBox(月份, m_month, BoxWrite::Quiet);
    闰年->setVisible(IsLeapYear(m_year));
    DrawMonthGrid();
    UpdateInfoLines();
}

void CalendarWindow::DrawMonthGrid()
{
    for (int cell = 0; cell < MonthGrid::kCells; ++cell)
        m_grid->clearCell(cell);
    for (int day = 1; day <= daysInMonth(); ++day)
        m_grid->writeNumber(cellOfDay(day), day, day == m_selectedDay ? kSelectedWhite : kDayYellow);
    HighlightDay(m_selectedDay, false);
}

void CalendarWindow::HighlightDay(int day, bool fromClick)
{
    m_grid->highlight(cellOfDay(day), kSelectedBlue);
    m_grid->writeNumber(cellOfDay(day), day, kSelectedWhite);
    if (fromClick) {
        m_grid->clearCell(cellOfDay(m_selectedDay));
        m_grid->writeNumber(cellOfDay(m_selectedDay), m_selectedDay, kDayYellow);
    }
    m_selectedDay = day;
}

void CalendarWindow::UpdateInfoLines()
{
    const QDate date(m_year, m_month, m_selectedDay);
    公历->setText(QStringLiteral("公元%1年%2月%3日")
                      .arg(shownYear(), 4, 10, QChar('0'))
                      .arg(m_month, 2, 10, QChar('0'))
                      .arg(m_selectedDay, 2, 10, QChar('0')));
    UpdateLunarLines(date);
    UpdateWeekdayLine(date);
}

// In the lunar range all four lines show; outside it the two Gregorian lines move to the middle of the panel.
void CalendarWindow::UpdateLunarLines(const QDate &date)
{
    const LunarDate lunar = ToLunar(date);
    if (!lunar.inRange) {
        农历->clear();
        干支->clear();
        公历->move(公历->x(), 25);
        星期->move(星期->x(), 50);
        return;
    }
    农历->setText(QStringLiteral(" ") + EraText(lunar.year, ZodiacText(lunar.yearName)) + QStringLiteral("年 ") +
                  LunarMonthText(lunar.month, lunar.leap) + QStringLiteral("月 ") + LunarDayText(lunar.day) +
                  QStringLiteral(" ") + LunarFestivalText(lunar.month, lunar.day));
    干支->setText(lunar.yearName + QStringLiteral("年 ") + lunar.monthName + QStringLiteral("月 ") + lunar.dayName +
                  QStringLiteral("日"));
    公历->move(公历->x(), 3);
    星期->move(星期->x(), 26);
}

void CalendarWindow::UpdateWeekdayLine(const QDate &date)
{
    const int weekday = date.dayOfWeek();
    QString text = QStringLiteral("星期") + (weekday == 7 ? QStringLiteral("日") : ChineseNumeral(weekday));
    const QString festival = SolarFestivalText(m_month, m_selectedDay, weekday);
    if (!festival.isEmpty())
        text += QStringLiteral("  ") + festival;
    星期->setText(text);
    setTextColour(星期, weekday >= 6 ? kWeekendGreen : kSelectedWhite);
}

void CalendarWindow::RewriteClock()
{
    const QTime now = platform::Now().time();
    时间->setText(QStringLiteral("%1：%2：%3")
                      .arg(now.hour())
                      .arg(now.minute(), 2, 10, QChar('0'))
                      .arg(now.second(), 2, 10, QChar('0')));
}

// Both boxes are written so that both handlers run: the year box's picks up the new year, the month box's
// redraws with year and month together.
void CalendarWindow::StepYear(int delta)
{
    WriteBox(年份, NextYear(ReadNumber(年份), delta), BoxWrite::RunsHandler);
    WriteBox(月份, m_month, BoxWrite::RunsHandler);
}

void CalendarWindow::StepMonth(int delta)
{
    int month = m_month + delta;
    if (month < 1 || month > 12) {
        WriteBox(年份, NextYear(ReadNumber(年份), delta), BoxWrite::Quiet);
        month = month < 1 ? 12 : 1;
    }
    WriteBox(月份, month, BoxWrite::RunsHandler);
}

void CalendarWindow::ClickDay(const QPoint &at)
{
    SetYear(ReadNumber(年份));
    m_month = qBound(1, ReadNumber(月份), 12);
    const int firstWeekday = QDate(m_year, m_month, 1).dayOfWeek();
    const int day = m_grid->cellAt(at) + 1 - (firstWeekday - 1);
    if (day < 1 || day > daysInMonth() || day == m_selectedDay)
        return;
    HighlightDay(day, true);
    UpdateInfoLines();
}

// Steps 2 to 5 of both box handlers: small-year mapping, the leap-year picture, the selected day kept inside the
// month, and everything redrawn.
void CalendarWindow::ShowYearAndMonth(int year, int month)
{
    SetYear(year);
    m_month = month;
    闰年->setVisible(IsLeapYear(m_year));
    m_selectedDay = qMin(m_selectedDay, daysInMonth());
    DrawMonthGrid();
    UpdateInfoLines();
}

void CalendarWindow::SetYear(int year)
{
    year = qMax(1, year); // the year box never holds less than 1 for long, but the date type has no year 0
    m_smallYear = year <= 99;
    m_year = m_smallYear ? year + kSmallYearOffset : year;
}

// The window's own writes into the year and month boxes. A quiet write is the one-shot guard: its change event
// is swallowed, here by blocking the box's signal for that one write, so no guard can be left armed when the
// text happens not to change. Any other write runs the box's handler, even when the text stays the same (every
// write of a box counts as a change); what the operator types reaches the handlers through textChanged.
void CalendarWindow::WriteBox(QLineEdit *box, int number, BoxWrite write)
{
    {
        const QSignalBlocker quiet(box);
        box->setText(QString::number(number));
    }
    if (write == BoxWrite::Quiet)
        return;
    if (box == 年份)
        onYearBoxChanged();
    else
        onMonthBoxChanged();
}

int CalendarWindow::shownYear() const
{
    return m_smallYear ? m_year - kSmallYearOffset : m_year;
}

int CalendarWindow::daysInMonth() const
{
    return QDate(m_year, m_month, 1).daysInMonth();
}

int CalendarWindow::cellOfDay(int day) const
{
    return QDate(m_year, m_month, 1).dayOfWeek() - 1 + day - 1;
}

CalendarWindow *OpenCalendarWindow()
{
    auto *window = new CalendarWindow;
    window->show();
    return window;
}
