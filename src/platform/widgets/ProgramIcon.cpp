/*
 * Draws the program's icon with QPainter on a 32-unit grid scaled to the requested size.
 * ProgramIcon gathers the 16, 32 and 48 pixel drawings into one QIcon.
 */
#include "platform/widgets/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace platform {

QPixmap ProgramIconPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on the 32 × 32 grid; at size 16 each unit becomes half a pixel.
    p.scale(size / 32.0, size / 32.0);
    p.setBrush(QColor(24, 120, 60));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1, 1, 30, 30));
    p.setPen(QPen(QColor(210, 240, 170), 1.6));
    p.drawLine(QPointF(16, 27), QPointF(16, 6));
    // Five pairs of leaflets, from y 24 up to y 8, each 1.3 units shorter than the pair below:
    // reach 8, 6.7, 5.4, 4.1 and 2.8.
    for (int i = 0; i < 5; ++i) {
        const double y = 24 - i * 4;
        const double reach = 8 - i * 1.3;
        p.drawLine(QPointF(16, y), QPointF(16 - reach, y - 3));
        p.drawLine(QPointF(16, y), QPointF(16 + reach, y - 3));
    }
    return pixmap;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addPixmap(ProgramIconPicture(size));
    return icon;
}

} // namespace platform
