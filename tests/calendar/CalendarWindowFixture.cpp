/*
 * Implements the shared helpers of the calendar window tests. Cell helpers number the board's
 * 7-column, 6-row grid 0 to 41 row by row, and pixel probes read off which cells are blue or hold
 * a number. open() fixes the clock, shows the window and waits for it to be exposed. typeInto(),
 * press() and the board lookups all go through m_window, so they need open() first.
 */
#include "CalendarWindowFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using platform::DrawingBoard;

QRect Interior(int cell)
{
    // Cell 13 is column 6, row 1, giving QRect(241, 20, 38, 17): one pixel in from each grid line.
    return QRect(cell % 7 * kCellWidth + 1, cell / 7 * kCellHeight + 1, kCellWidth - 2, kCellHeight - 2);
}

bool CellHas(const DrawingBoard *board, int cell, const QColor &colour)
{
    // Clipping to the canvas keeps the scan on existing pixels when a cell reaches past the
    // board's edge.
    const QRect area = Interior(cell) & board->canvas().rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (board->canvas().pixelColor(x, y) == colour)
                return true;
    return false;
}

QList<int> BlueCells(const DrawingBoard *board)
{
    QList<int> cells;
    // Only one pixel per cell is tested, two pixels in from the cell's top-left grid corner.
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
    // Cell 13 gives (260, 29).
    return QPoint(cell % 7 * kCellWidth + 20, cell / 7 * kCellHeight + 10);
}

CalendarWindow *CalendarWindowFixture::open(const QDate &today, const QTime &time)
{
    m_clock = std::make_unique<FixedClock>(QDateTime(today, time));
    m_window = new CalendarWindow;
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window))
        qWarning("calendar window not exposed");
    return m_window;
}

void CalendarWindowFixture::cleanup()
{
    delete m_window;
    m_clock.reset();
}

void CalendarWindowFixture::typeInto(const char *box, const QString &text)
{
    auto *edit = find<QLineEdit>(box);
    edit->setFocus();
    edit->selectAll();
    // With the old text selected, Backspace leaves the box empty, and typed keys replace the
    // selection.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

void CalendarWindowFixture::press(const QString &action)
{
    if (action.startsWith("spin")) { // e.g. "spin 月份调节器 up"
        // The second word names the spin widget and the third names the QToolButton inside it.
        auto *spin = m_window->findChild<QWidget *>(action.section(' ', 1, 1));
        const QString button = action.section(' ', 2, 2);
        QTest::mouseClick(spin->findChild<QToolButton *>(button), Qt::LeftButton);
    } else {
        QTest::mouseClick(m_window->findChild<QPushButton *>(action), Qt::LeftButton);
    }
}
