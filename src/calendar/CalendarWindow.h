#pragma once
// The perpetual calendar (万年历): one month of any year from 1 to 9999 as a grid of days, with the selected
// day's Gregorian date, weekday and commemoration day, its lunar date, era, zodiac and festival, its sexagenary
// names, and a clock line. It opens on today (from platform::Now()) with today selected.
//
// An independent window: it has no parent and deletes itself when closed. Open it with OpenCalendarWindow().
//
// Years 1 to 99 are held internally as 4001 to 4099 ("small-year mode"): the Gregorian calendar repeats every
// 400 years, so weekdays and month lengths are the same, and every text shows the small year again.
#include <QWidget>

#include <memory>

class MonthGrid;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class SpinButtons;
namespace platform {
class DrawingBoard;
}

class CalendarWindow : public QWidget {
    Q_OBJECT
public:
    CalendarWindow();
    ~CalendarWindow() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override; // left button pressed on 日期板

private slots: // the handlers of 时钟1, 今天, 上年, 下年, 上月, 下月, 年份调节器, 月份调节器, 年份, 月份 and 按钮1
    void onClockTick();
    void onTodayClicked();
    void onPreviousYearClicked();
    void onNextYearClicked();
    void onPreviousMonthClicked();
    void onNextMonthClicked();
    void onYearSpin(int delta);
    void onMonthSpin(int delta);
    void onYearBoxChanged();
    void onMonthBoxChanged();
    void onDestroyClicked();

private:
    enum class BoxWrite { Quiet, RunsHandler };

    void createControls();
    void dressInfoLines();
    void dressGridAndHeads();
    void dressButtons();
    void dressBoxes();
    void connectHandlers();

    void GoToToday();
    void ShowMonth();
    void DrawMonthGrid();
    void HighlightDay(int day, bool fromClick);
    void UpdateInfoLines();
    void UpdateLunarLines(const QDate &date);
    void UpdateWeekdayLine(const QDate &date);
    void RewriteClock();

    void StepYear(int delta);
    void StepMonth(int delta);
    void ClickDay(const QPoint &at);
    void ShowYearAndMonth(int year, int month);
    void SetYear(int year);
    void WriteBox(QLineEdit *box, int number, BoxWrite write);

    int shownYear() const;
    int daysInMonth() const;
    int cellOfDay(int day) const;

    platform::DrawingBoard *画板1;
    QLabel *公历;
    QLabel *星期;
    QLabel *农历;
    QLabel *干支;
    QLabel *星期一;
    QLabel *星期二;
    QLabel *星期三;
    QLabel *星期四;
    QLabel *星期五;
    QLabel *星期六;
    QLabel *星期日;
    QFrame *日期板边框;
    platform::DrawingBoard *日期板;
    QPushButton *上年;
    QPushButton *上月;
    QPushButton *今天;
    QPushButton *下月;
    QPushButton *下年;
    QLabel *时间;
    QLabel *闰年;
    QLineEdit *年份;
    SpinButtons *年份调节器;
    QLineEdit *月份;
    SpinButtons *月份调节器;
    QPushButton *按钮1;
    QTimer *时钟1;
    platform::DrawingBoard *画板3;

    std::unique_ptr<MonthGrid> m_grid;
    int m_year = 0; // internal year: 4001..4099 in small-year mode
    int m_month = 1;
    int m_selectedDay = 1;
    bool m_smallYear = false;
};

// Opens a new calendar window on today and shows it.
CalendarWindow *OpenCalendarWindow();
