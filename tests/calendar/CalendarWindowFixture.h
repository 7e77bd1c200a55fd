#pragma once
// What the tests of the calendar window share: the window opened with the clock fixed, its controls found by
// their names and driven as the user drives them, and the grid read from the drawing board's pixels.
#include "calendar/CalendarWindow.h"
#include "platform/widgets/DrawingBoard.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QDate>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTime>

#include <memory>

// The drawing area of 日期板 is 283 x 116, so a cell is (283 - 1) / 7 by (116 - 1) / 6, every line inside.
inline constexpr int kCellWidth = 40;
inline constexpr int kCellHeight = 19;
inline const QColor kYellow(255, 255, 0);
inline const QColor kWhite(255, 255, 255);
inline const QColor kBlue(0, 0, 255);
inline const QColor kGreen(0, 255, 0);

QRect Interior(int cell);
bool CellHas(const platform::DrawingBoard *board, int cell, const QColor &colour);
// Cells filled blue (the selected day) and cells with a number written in them.
QList<int> BlueCells(const platform::DrawingBoard *board);
QList<int> NumberedCells(const platform::DrawingBoard *board);
QList<int> Range(int first, int last);
QPoint CellCentre(int cell);

// A calendar window test derives from this: QtTest runs cleanup() after each of its test functions.
class CalendarWindowFixture : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

protected:
    CalendarWindow *open(const QDate &today, const QTime &time = QTime(10, 0));
    template <typename T> T *find(const char *name) const { return m_window->findChild<T *>(QString::fromUtf8(name)); }
    QLabel *label(const char *name) const { return find<QLabel>(name); }
    platform::DrawingBoard *board() const { return find<platform::DrawingBoard>("日期板"); }
    void typeInto(const char *box, const QString &text);
    void press(const QString &action);

    std::unique_ptr<FixedClock> m_clock;
    QPointer<CalendarWindow> m_window;
};
