/*
 * Paints each toolbar icon into a transparent 32 x 32 pixmap with antialiasing. ToolbarPicture
 * picks the picture by index and calls one or two of the local drawing routines. Each routine
 * works in the pixmap's own 0..32 coordinates and sets its own pen and brush before drawing.
 */
#include "app/ToolbarPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

void drawCard(QPainter &p)
{
    p.setBrush(QColor(250, 250, 240));
    p.setPen(QPen(QColor(90, 90, 120), 1.5));
    p.drawRoundedRect(QRectF(5, 4, 20, 24), 2, 2);
    p.setPen(QPen(QColor(150, 150, 170), 1));
    // Four ruled lines at y = 10, 14, 18 and 22 stand for the card's text.
    for (int y = 10; y <= 22; y += 4)
        p.drawLine(9, y, 21, y);
}

void drawPlus(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 150, 60));
    p.drawEllipse(QRectF(17, 17, 13, 13));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(23.5, 19.5), QPointF(23.5, 27.5));
    p.drawLine(QPointF(19.5, 23.5), QPointF(27.5, 23.5));
}

void drawPerson(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 110, 190));
    p.drawEllipse(QRectF(8, 3, 12, 12));
    p.drawRoundedRect(QRectF(4, 16, 20, 13), 6, 6);
}

void drawMap(QPainter &p)
{
    p.setPen(QPen(QColor(70, 90, 60), 1.2));
    p.setBrush(QColor(200, 225, 170));
    QPolygonF land({{3, 8}, {12, 4}, {20, 8}, {29, 4}, {29, 24}, {20, 28}, {12, 24}, {3, 28}});
    p.drawPolygon(land);
    p.setBrush(QColor(210, 50, 50));
    p.drawEllipse(QRectF(13, 10, 7, 7));
}

void drawGear(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 110, 130));
    // The teeth are drawn about the picture's centre: each is one rectangle above the origin, then
    // the painter turns 45 degrees, so eight turns go round exactly once.
    p.translate(16, 16);
    for (int i = 0; i < 8; ++i) {
        p.drawRect(QRectF(-2.5, -14, 5, 6));
        p.rotate(45);
    }
    p.drawEllipse(QRectF(-10, -10, 20, 20));
    p.setBrush(QColor(240, 240, 240));
    p.drawEllipse(QRectF(-4, -4, 8, 8));
    // The translation remains after the full turn, so the transform is reset before the painter is
    // used again.
    p.resetTransform();
}

void drawPrinter(QPainter &p)
{
    p.setPen(QPen(QColor(70, 70, 80), 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setBrush(QColor(150, 150, 165));
    p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 20, 14, 9));
}

void drawArrow(QPainter &p, bool forward)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 120, 200));
    QPolygonF arrow({{4, 16}, {16, 4}, {16, 11}, {28, 11}, {28, 21}, {16, 21}, {16, 28}});
    // The arrow is built pointing left; forward mirrors it about x = 16, which moves the tip from
    // (4, 16) to (28, 16).
    if (forward)
        for (QPointF &pt : arrow)
            pt.setX(32 - pt.x());
    p.drawPolygon(arrow);
}

void drawNote(QPainter &p)
{
    p.setPen(QPen(QColor(150, 40, 120), 2.5));
    p.drawLine(QPointF(12, 24), QPointF(12, 6));
    p.drawLine(QPointF(24, 21), QPointF(24, 4));
    p.drawLine(QPointF(12, 6), QPointF(24, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 40, 120));
    p.drawEllipse(QRectF(5, 21, 8, 6));
    p.drawEllipse(QRectF(17, 18, 8, 6));
}

void drawHelp(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 100, 200));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
}

} // namespace

QIcon ToolbarPicture(int index)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 0:
        // The plus is drawn second so its disc sits over the card's lower-right corner; case 1
        // does the same over the person.
        drawCard(p);
        drawPlus(p);
        break;
    case 1:
        drawPerson(p);
        drawPlus(p);
        break;
    case 2:
        drawMap(p);
        break;
    case 3:
        drawGear(p);
        break;
    case 4:
        drawPrinter(p);
        break;
    case 5:
        drawArrow(p, false);
        break;
    case 6:
        drawArrow(p, true);
        break;
    case 7:
        drawNote(p);
        break;
    // Index 8, and any index outside 0..7, gets the question mark.
    default:
        drawHelp(p);
        break;
    }
    return QIcon(pixmap);
}
