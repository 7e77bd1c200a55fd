#pragma once
// The perpetual calendar (万年历): one month of any year from 1 to 9999 as a grid of days, with the selected
// day's Gregorian date, weekday and commemoration day, its lunar date, era, zodiac and festival, its sexagenary
// names, and a clock line. It opens on today (from platform::Now()) with today selected. What it shows is a
// ShownDate; the texts come from DateLines.
//
// An independent window: it has no parent and deletes itself when closed. Open it with OpenCalendarWindow().
#include "calendar/ShownDate.h"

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

private:
    void createControls();
    void dressInfoLines();
    void dressGridAndHeads();
    void dressButtons();
    void dressBoxes();
    void connectHandlers();
    void connectStep(QPushButton *button, void (calendar::ShownDate::*step)(int), int delta);

    void on年份Changed();
    void on月份Changed();
    void GoToToday();
    void ShowMonth();
    void Redraw();
    void DrawMonthGrid();
    void HighlightDay(int day, bool fromClick);
    void UpdateInfoLines();
    void RewriteClock();
    void ClickDay(const QPoint &at);
    void WriteBoxQuietly(QLineEdit *box, int number);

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
    calendar::ShownDate m_shown;
};

// Opens a new calendar window on today and shows it.
CalendarWindow *OpenCalendarWindow();
