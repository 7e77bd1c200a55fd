/*
 * A framed picture box that keeps a photo's bytes and the image decoded from them; each setter
 * stores its value and repaints. Painting fills the contents area with the background, draws the
 * image by the fitting, clipped to that area, and then lets QFrame draw the border over it.
 */
#include "records/editor/PhotoBox.h"

#include <QMouseEvent>
#include <QPainter>

// The picture as large as the box allows with its proportions kept (a circle stays a circle), centred.
QRect ScaledInto(const QSize &picture, const QRect &box)
{
    // For example, a 200 by 100 picture in a 50 by 50 box at the origin scales to 50 by 25 and
    // lands at (0, 12).
    QRect target(QPoint(), picture.scaled(box.size(), Qt::KeepAspectRatio));
    target.moveCenter(box.center());
    return target;
}

PhotoBox::PhotoBox(QWidget *parent) : QFrame(parent)
{
    setBorder(m_border);
    // The box takes its own clicks, also while disabled: the right button here is never the page's print menu.
    setAttribute(Qt::WA_NoMousePropagation);
}

void PhotoBox::setPhoto(const QByteArray &bytes)
{
    m_bytes = bytes;
    // Bytes that do not decode give a null image too; they are still kept and returned by photo().
    m_image = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
    update();
}

void PhotoBox::setBorder(int border)
{
    m_border = border;
    switch (border) {
    case NoBorder:
        setFrameStyle(QFrame::NoFrame);
        break;
    case Raised:
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(2);
        break;
    case PictureFrame:
        setFrameStyle(QFrame::Box | QFrame::Raised);
        setLineWidth(3);
        setMidLineWidth(2);
        break;
    case SingleLine:
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        break;
    // Sunken and any value not listed fall here.
    default:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
        break;
    }
    update();
}

void PhotoBox::setFitting(int fitting)
{
    m_fitting = fitting;
    update();
}

void PhotoBox::setBackground(const QColor &colour)
{
    m_background = colour;
    update();
}

void PhotoBox::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect area = contentsRect();
    p.fillRect(area, m_background);
    if (!m_image.isNull()) {
        p.setClipRect(area);
        if (m_fitting == Scaled) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(ScaledInto(m_image.size(), area), m_image);
        } else if (m_fitting == Centred) {
            QRect target(QPoint(), m_image.size());
            target.moveCenter(area.center());
            p.drawImage(target, m_image);
        } else {
            p.drawImage(area.topLeft(), m_image);
        }
        p.setClipping(false);
    }
    // The painter is ended before QFrame paints its frame with its own painter.
    p.end();
    QFrame::paintEvent(event);
}

void PhotoBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && isEnabled())
        emit rightButtonPressed(event->globalPosition().toPoint());
    QFrame::mousePressEvent(event);
}
