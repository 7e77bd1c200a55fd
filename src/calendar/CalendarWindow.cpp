/*
 * Builds the calendar window from fixed-position controls and keeps them in step with one
 * ShownDate. The step buttons and spin buttons change m_shown, rewrite both boxes and call Redraw;
 * typing in a box changes m_shown and calls Redraw directly. Redraw shows or hides the leap-year
 * mark, repaints the whole day grid and rewrites the info lines. A click on a day only moves the
 * highlight and rewrites the info lines. The window writes the year and month boxes with their
 * signals blocked, so only the operator's typing reaches the box handlers; a one-second timer
 * rewrites the clock line.
 */
#include "calendar/CalendarWindow.h"

#include "calendar/CalendarPictures.h"
#include "calendar/DateLines.h"
#include "calendar/MonthGrid.h"
#include "calendar/SpinButtons.h"
#include "platform/system/ProgramServices.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/DrawingBoard.h"
#include "platform/widgets/WindowSkin.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

using namespace calendar;
using platform::DrawingBoard;
using platform::MakeControl;

namespace {

const QColor kBoardBackground(255, 80, 128);
const QColor kDayYellow(255, 255, 0);
const QColor kSelectedWhite(255, 255, 255);
const QColor kSelectedBlue(0, 0, 255);
const QColor kWeekendGreen(0, 255, 0);
const QColor kBoxBlue(0, 0, 255);
const QColor kBoxSilver(192, 192, 192);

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

} // namespace

CalendarWindow::CalendarWindow() : m_shown(platform::Now().date())
{
    // With no parent and this attribute, closing the window, including through 按钮1, deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("万年历"));
    setFixedSize(319, 373);
    createControls();
    connectHandlers();
    platform::ApplyWindowSkin(this, 画板3, platform::SilverSkin);
    // The grid is made only after createControls, since it draws on 日期板. It must exist before
    // GoToToday, whose Redraw paints through it.
    m_grid = std::make_unique<MonthGrid>(日期板);
    m_grid->drawLines();
    GoToToday();
    时钟1->start();
}

CalendarWindow::~CalendarWindow() = default;

// The layout: every control's position and size (inside 画板1 for the four info lines).
void CalendarWindow::createControls()
{
    画板1 = MakeControl<DrawingBoard>(this, "画板1", {34, 36, 248, 104});
    公历 = MakeControl<QLabel>(画板1, "公历", {10, 3, 216, 18});
    星期 = MakeControl<QLabel>(画板1, "星期", {6, 26, 224, 22});
    农历 = MakeControl<QLabel>(画板1, "农历", {1, 52, 234, 16});
    干支 = MakeControl<QLabel>(画板1, "干支", {31, 72, 175, 16});
    // The seven weekday heads stand 41 pixels apart and are 42 pixels wide, so neighbours overlap
    // by one pixel.
    星期一 = MakeControl<QLabel>(this, "星期一", {15, 146, 42, 20});
    星期二 = MakeControl<QLabel>(this, "星期二", {56, 146, 42, 20});
    星期三 = MakeControl<QLabel>(this, "星期三", {97, 146, 42, 20});
    星期四 = MakeControl<QLabel>(this, "星期四", {138, 146, 42, 20});
    星期五 = MakeControl<QLabel>(this, "星期五", {179, 146, 42, 20});
    星期六 = MakeControl<QLabel>(this, "星期六", {220, 146, 42, 20});
    星期日 = MakeControl<QLabel>(this, "星期日", {261, 146, 42, 20});
    // The board's 2-pixel sunken edge is a frame of its own; the board is the drawing area inside it.
    日期板边框 = MakeControl<QFrame>(this, "日期板边框", {16, 165, 287, 120});
    // 日期板 sits 2 pixels inside 日期板边框 on every side (16 + 2 = 18, 287 - 4 = 283), which leaves the
    // frame's sunken edge uncovered.
    日期板 = MakeControl<DrawingBoard>(this, "日期板", {18, 167, 283, 116});
    上年 = MakeControl<QPushButton>(this, "上年", {14, 285, 58, 23});
    上月 = MakeControl<QPushButton>(this, "上月", {72, 285, 58, 23});
    今天 = MakeControl<QPushButton>(this, "今天", {130, 285, 58, 23});
    下月 = MakeControl<QPushButton>(this, "下月", {188, 285, 58, 23});
    下年 = MakeControl<QPushButton>(this, "下年", {246, 285, 58, 23});
    时间 = MakeControl<QLabel>(this, "时间", {111, 314, 96, 16});
    闰年 = MakeControl<QLabel>(this, "闰年", {10, 336, 23, 23});
    年份 = MakeControl<QLineEdit>(this, "年份", {37, 336, 43, 24});
    年份调节器 = MakeControl<SpinButtons>(this, "年份调节器", {80, 336, 15, 24});
    月份 = MakeControl<QLineEdit>(this, "月份", {104, 336, 27, 24});
    月份调节器 = MakeControl<SpinButtons>(this, "月份调节器", {131, 336, 15, 24});
    按钮1 = MakeControl<QPushButton>(this, "按钮1", {234, 337, 56, 24});
    画板3 = MakeControl<DrawingBoard>(this, "画板3", {291, 82, 24, 48});
    时钟1 = new QTimer(this);
    时钟1->setObjectName(QStringLiteral("时钟1"));
    // Only configured here; the constructor starts it once the window shows today.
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
    // Comes after the loop that made every line white, so only the lunar line ends up yellow.
    setTextColour(农历, kDayYellow);
}

void CalendarWindow::dressGridAndHeads()
{
    const QList<QLabel *> heads = {星期一, 星期二, 星期三, 星期四, 星期五, 星期六, 星期日};
    for (QLabel *head : heads) {
        // Each head shows its own object name as its text.
        head->setText(head->objectName());
        head->setAlignment(Qt::AlignCenter);
        head->setFont(kaiFont(12, true));
    }
    日期板边框->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    日期板边框->setLineWidth(2);
    日期板->setBackgroundColor(kBoardBackground);
    // Presses on the day board pass through eventFilter, which turns left presses into ClickDay.
    日期板->installEventFilter(this);
}

void CalendarWindow::dressButtons()
{
    const QSize face(54, 19);
    const auto dress = [face](QPushButton *button, const QString &text, ArrowSide arrow) {
        button->setIcon(StepButtonFace(text, arrow, face));
        button->setIconSize(face);
        button->setToolTip(button->objectName());
        // With NoFocus, clicking a step button leaves the keyboard focus where it was, for example
        // in a year or month box.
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
    // Hidden until Redraw shows it for a leap year.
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
    connect(时钟1, &QTimer::timeout, this, &CalendarWindow::RewriteClock);
    connect(今天, &QPushButton::clicked, this, &CalendarWindow::GoToToday);
    connectStep(上年, &ShownDate::stepYear, -1);
    connectStep(下年, &ShownDate::stepYear, +1);
    connectStep(上月, &ShownDate::stepMonth, -1);
    connectStep(下月, &ShownDate::stepMonth, +1);
    // The spin buttons pass their own delta. The year spinner uses stepYear like the year buttons;
    // the month spinner uses spinMonth rather than stepMonth.
    connect(年份调节器, &SpinButtons::stepped, this, [this](int delta) {
        m_shown.stepYear(delta);
        ShowMonth();
    });
    connect(月份调节器, &SpinButtons::stepped, this, [this](int delta) {
        m_shown.spinMonth(delta);
        ShowMonth();
    });
    // textChanged fires on every edit, so each keystroke is applied at once.
    connect(年份, &QLineEdit::textChanged, this, &CalendarWindow::on年份Changed);
    connect(月份, &QLineEdit::textChanged, this, &CalendarWindow::on月份Changed);
    connect(按钮1, &QPushButton::clicked, this, &QWidget::close);
}

void CalendarWindow::connectStep(QPushButton *button, void (ShownDate::*step)(int), int delta)
{
    connect(button, &QPushButton::clicked, this, [this, step, delta] {
        (m_shown.*step)(delta);
        ShowMonth();
    });
}

bool CalendarWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == 日期板 && event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton) {
            ClickDay(press->position().toPoint());
            // Left presses on the board are consumed here; other buttons and other events take the
            // normal path.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// What the operator types into a box is taken at once; a year or month out of range is corrected in the box.
void CalendarWindow::on年份Changed()
{
    const int typed = BoxNumber(年份->text());
    // When typeYear keeps a year other than the one typed, the box is rewritten with it, quietly,
    // so this handler does not run again. Redraw is used rather than ShowMonth so that an accepted
    // box keeps the text the operator typed.
    if (const int year = m_shown.typeYear(typed); year != typed)
        WriteBoxQuietly(年份, year);
    Redraw();
}

void CalendarWindow::on月份Changed()
{
    const int typed = BoxNumber(月份->text());
    // Works like the year box, with typeMonth.
    if (const int month = m_shown.typeMonth(typed); month != typed)
        WriteBoxQuietly(月份, month);
    Redraw();
}

void CalendarWindow::GoToToday()
{
    m_shown.goTo(platform::Now().date());
    RewriteClock();
    ShowMonth();
}

// The window's own writes of the boxes run no box handler.
void CalendarWindow::ShowMonth()
{
    // Without the blocker, each write would run on年份Changed or on月份Changed and pass the value
    // through typeYear or typeMonth again.
    WriteBoxQuietly(年份, m_shown.shownYear());
    WriteBoxQuietly(月份, m_shown.month());
    Redraw();
}

void CalendarWindow::Redraw()
{
    闰年->setVisible(m_shown.isLeapYear());
    DrawMonthGrid();
    UpdateInfoLines();
}

void CalendarWindow::DrawMonthGrid()
{
    // Every cell is cleared first, so no number from the previous month stays behind. The selected
    // day is then written white and every other day yellow.
    for (int cell = 0; cell < MonthGrid::kCells; ++cell)
        m_grid->clearCell(cell);
    for (int day = 1; day <= m_shown.daysInMonth(); ++day)
        m_grid->writeNumber(m_shown.cellOfDay(day), day, day == m_shown.selectedDay() ? kSelectedWhite : kDayYellow);
    // fromClick is false here because the grid was just repainted, so there is no old highlight to
    // remove.
    HighlightDay(m_shown.selectedDay(), false);
}

void CalendarWindow::HighlightDay(int day, bool fromClick)
{
    // Read before selectDay, so the click branch repaints the old selection as a plain yellow day.
    const int previous = m_shown.selectedDay();
    m_grid->highlight(m_shown.cellOfDay(day), kSelectedBlue);
    // The number is written again after the highlight so that it stays on top of the blue cell.
    m_grid->writeNumber(m_shown.cellOfDay(day), day, kSelectedWhite);
    if (fromClick) {
        m_grid->clearCell(m_shown.cellOfDay(previous));
        m_grid->writeNumber(m_shown.cellOfDay(previous), previous, kDayYellow);
    }
    m_shown.selectDay(day);
}

// In the lunar range all four lines show; outside it the two Gregorian lines move to the middle of the panel.
void CalendarWindow::UpdateInfoLines()
{
    const DateLines lines = LinesOf(m_shown);
    公历->setText(lines.gregorian);
    星期->setText(lines.weekday);
    setTextColour(星期, lines.weekend ? kWeekendGreen : kSelectedWhite);
    农历->setText(lines.lunar);
    干支->setText(lines.sexagenary);
    // Outside the lunar range the two Gregorian lines drop by 22 and 24 pixels, to y = 25 and y =
    // 50.
    公历->move(公历->x(), lines.lunarKnown ? 3 : 25);
    星期->move(星期->x(), lines.lunarKnown ? 26 : 50);
}

void CalendarWindow::RewriteClock()
{
    时间->setText(ClockLine(platform::Now().time()));
}

void CalendarWindow::ClickDay(const QPoint &at)
{
    const int day = m_shown.dayInCell(m_grid->cellAt(at));
    // A result of 0 is ignored, and so is a click on the day already selected. No full redraw
    // follows, since only the highlight and the info lines change.
    if (day == 0 || day == m_shown.selectedDay())
        return;
    HighlightDay(day, true);
    UpdateInfoLines();
}

void CalendarWindow::WriteBoxQuietly(QLineEdit *box, int number)
{
    // The blocker lasts until the method returns, so it covers the setText.
    const QSignalBlocker quiet(box);
    box->setText(QString::number(number));
}

CalendarWindow *OpenCalendarWindow()
{
    auto *window = new CalendarWindow;
    // The returned pointer is usable only until the window is closed, because the window deletes
    // itself then.
    window->show();
    return window;
}
