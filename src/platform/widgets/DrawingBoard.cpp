/*
 * A control that keeps a canvas image, painted at its top-left over the background colour. Each
 * drawing call first fits the canvas to the control's size, then draws into it and asks for a
 * repaint.
 */
#include "platform/widgets/DrawingBoard.h"

#include <QPainter>
#include <QResizeEvent>

namespace platform {

DrawingBoard::DrawingBoard(QWidget *parent) : QWidget(parent)
{
    // The canvas is never empty: a control still of zero size gets a 1x1 image.
    m_canvas = QImage(qMax(1, width()), qMax(1, height()), QImage::Format_ARGB32_Premultiplied);
    m_canvas.fill(m_background);
}

void DrawingBoard::setBackgroundColor(const QColor &color)
{
    m_background = color;
    clear();
}

void DrawingBoard::setBackgroundPicture(const QImage &picture)
{
    m_canvas = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    update();
}

void DrawingBoard::clear()
{
    fitCanvas();
    m_canvas.fill(m_background);
    update();
}

void DrawingBoard::copyFrom(const DrawingBoard &source, const QRect &sourceRect, const QPoint &target)
{
    fitCanvas();
    QPainter painter(&m_canvas);
    // Source mode replaces the target pixels, transparency included, instead of blending the
    // copied rectangle over them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(target, source.canvas(), sourceRect);
    update();
}

void DrawingBoard::drawText(const QPoint &topLeft, const QString &text, int pointSize, const QColor &color)
{
    fitCanvas();
    QPainter painter(&m_canvas);
    QFont f = font();
    f.setPointSize(pointSize);
    painter.setFont(f);
    painter.setPen(color);
    const QFontMetrics metrics(f);
    // QPainter places text by its baseline, so adding the ascent puts the text's top at topLeft.
    painter.drawText(topLeft + QPoint(0, metrics.ascent()), text);
    update();
}

QColor DrawingBoard::pixel(const QPoint &at) const
{
    // Points outside the canvas read as the background colour.
    return m_canvas.valid(at) ? m_canvas.pixelColor(at) : m_background;
}

void DrawingBoard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    painter.drawImage(0, 0, m_canvas);
}

void DrawingBoard::resizeEvent(QResizeEvent *)
{
    fitCanvas();
}

// The canvas follows the control's size, keeping what was drawn. A hidden control gets its resize event only
// when shown, so every drawing operation fits the canvas first.
void DrawingBoard::fitCanvas()
{
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (m_canvas.size() == size)
        return;
    QImage grown(size, QImage::Format_ARGB32_Premultiplied);
    grown.fill(m_background);
    QPainter painter(&grown);
    // The old content is kept where the sizes overlap: shrinking crops it at the right and bottom,
    // and growing adds background there.
    painter.drawImage(0, 0, m_canvas);
    m_canvas = grown;
}

} // namespace platform
