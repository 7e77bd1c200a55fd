/*
 * Draws the month grid onto a drawing board's canvas and maps board points back to cells. The
 * constructor fixes the cell size once from the board's size. drawLines puts down the lines, and
 * the cell methods then paint only inside them. Each drawing method opens its own painter on the
 * canvas and ends with canvasChanged, so the board shows every change.
 */
#include "calendar/MonthGrid.h"

#include "platform/widgets/DrawingBoard.h"

#include <QFontMetrics>
#include <QPainter>

MonthGrid::MonthGrid(platform::DrawingBoard *board)
    : m_board(board), m_cellWidth((board->width() - 1) / kColumns), m_cellHeight((board->height() - 1) / kRows),
      m_font(QStringLiteral("Tahoma"))
{
    m_font.setPixelSize(14);
    m_font.setBold(true);
}

QRect MonthGrid::interior(int cell) const
{
    const int column = cell % kColumns;
    const int row = cell / kColumns;
    // With 57 by 49 cells, cell 9 is column 2, row 1, giving QRect(115, 50, 55, 47).
    return QRect(column * m_cellWidth + 1, row * m_cellHeight + 1, m_cellWidth - 2, m_cellHeight - 2);
}

int MonthGrid::cellAt(const QPoint &at) const
{
    const int column = at.x() / m_cellWidth;
    const int row = at.y() / m_cellHeight;
    // Integer division truncates towards zero, so x from -56 to -1 would still give column 0; the
    // sign checks keep those points off the grid.
    if (at.x() < 0 || at.y() < 0 || column >= kColumns || row >= kRows)
        return -1;
    return column + row * kColumns;
}

void MonthGrid::drawLines()
{
    QPainter painter(&m_board->canvas());
    painter.setPen(QPen(Qt::black, 1));
    for (int k = 0; k <= kColumns; ++k)
        painter.drawLine(m_cellWidth * k, 0, m_cellWidth * k, kRows * m_cellHeight);
    for (int k = 0; k <= kRows; ++k)
        painter.drawLine(0, m_cellHeight * k, kColumns * m_cellWidth, m_cellHeight * k);
    m_board->canvasChanged();
}

void MonthGrid::clearCell(int cell)
{
    QPainter painter(&m_board->canvas());
    painter.fillRect(interior(cell), m_board->backgroundColor());
    m_board->canvasChanged();
}

void MonthGrid::writeNumber(int cell, int day, const QColor &colour)
{
    const QString text = QString::number(day);
    const QFontMetrics metrics(m_font);
    const int column = cell % kColumns;
    const int row = cell / kColumns;
    // The text's left edge is offset from the cell's left edge by half the room left beside its
    // advance width, which centres it.
    const int x = int(column * m_cellWidth + (m_cellWidth - metrics.horizontalAdvance(text)) / 2.0);
    const int y = int(row * m_cellHeight + (m_cellHeight - metrics.height()) / 2.0);
    QPainter painter(&m_board->canvas());
    painter.setFont(m_font);
    painter.setPen(colour);
    // drawText takes a baseline rather than a top edge, so the ascent is added to the centred top
    // of the text box.
    painter.drawText(x, y + metrics.ascent(), text);
    m_board->canvasChanged();
}

void MonthGrid::highlight(int cell, const QColor &fill)
{
    // The rectangle from the interior's top left to one pixel short of the next grid lines, as a filled rectangle
    // with a pen outline covers it: the interior, outlined in black.
    const QRect area = interior(cell);
    QPainter painter(&m_board->canvas());
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(fill);
    // A rectangle drawn with a 1-pixel pen covers one pixel more each way than its size, hence the
    // width and height minus 1.
    painter.drawRect(area.x(), area.y(), area.width() - 1, area.height() - 1);
    m_board->canvasChanged();
}
