#pragma once
// The month grid drawn on a drawing board: 7 columns (Monday to Sunday) by 6 rows of cells, separated by black
// lines that are drawn once; everything later touches only the cells' interiors, so the lines stay.
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>

namespace platform {
class DrawingBoard;
}

class MonthGrid {
public:
    static constexpr int kColumns = 7;
    static constexpr int kRows = 6;
    static constexpr int kCells = kColumns * kRows;

    // The cells are as large as the board's drawing area allows with every line inside it: (width - 1) / 7 by
    // (height - 1) / 6, so that the seventh column and the sixth row keep their outer lines.
    explicit MonthGrid(platform::DrawingBoard *board);

    int cellWidth() const { return m_cellWidth; }
    int cellHeight() const { return m_cellHeight; }
    QRect interior(int cell) const;     // inside the grid lines
    int cellAt(const QPoint &at) const; // column + 7 * row of a point of the board; -1 beside the grid

    void drawLines();
    void clearCell(int cell);                                  // to the board's background
    void writeNumber(int cell, int day, const QColor &colour); // centred in the cell
    void highlight(int cell, const QColor &fill);              // filled, outlined in black

private:
    platform::DrawingBoard *m_board;
    int m_cellWidth;
    int m_cellHeight;
    QFont m_font;
};
