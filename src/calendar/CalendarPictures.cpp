/*
 * Draws the calendar window's pictures into transparent pixmaps, so only the painted shapes and
 * text cover the button or label that shows them.
 */
#include "calendar/CalendarPictures.h"

#include <QFont>
#include <QPainter>
#include <QPolygon>

namespace {

const QColor kArrowRed(220, 0, 0);

void drawArrow(QPainter &painter, const QRect &box, ArrowSide side)
{
    const int midY = box.center().y();
    // The tip lies on the box's edge on the arrow's side and the base on the opposite edge, so the
    // 12-pixel-tall triangle points away from the text.
    const int tip = side == ArrowSide::Left ? box.left() : box.right();
    const int base = side == ArrowSide::Left ? box.right() : box.left();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kArrowRed);
    painter.drawPolygon(QPolygon({QPoint(tip, midY), QPoint(base, midY - 6), QPoint(base, midY + 6)}));
}

} // namespace

QPixmap StepButtonFace(const QString &text, ArrowSide arrow, const QSize &size)
{
    QPixmap face(size);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(QFont(QStringLiteral("楷体_GB2312"), 12, QFont::Bold));
    const int arrowWidth = 12;
    const int textWidth = painter.fontMetrics().horizontalAdvance(text);
    // Text and arrow are centred as one block with a 3-pixel gap between them. For a 54-wide face,
    // with text 16 wide and an arrow, used is 31 and x starts at 11.
    const int used = textWidth + (arrow == ArrowSide::None ? 0 : arrowWidth + 3);
    int x = (size.width() - used) / 2;
    if (arrow == ArrowSide::Left) {
        drawArrow(painter, QRect(x, 0, arrowWidth, size.height()), arrow);
        x += arrowWidth + 3;
    }
    painter.setPen(Qt::black);
    painter.drawText(QRect(x, 0, textWidth, size.height()), Qt::AlignCenter, text);
    if (arrow == ArrowSide::Right)
        drawArrow(painter, QRect(x + textWidth + 3, 0, arrowWidth, size.height()), arrow);
    return face;
}

QPixmap LeapYearPicture()
{
    QPixmap picture(23, 23);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 160, 0));
    // The disc is inset half a pixel so that its antialiased edge stays inside the 23 x 23
    // picture.
    painter.drawEllipse(QRectF(0.5, 0.5, 22, 22));
    QFont font(QStringLiteral("黑体"));
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("闰"));
    return picture;
}
