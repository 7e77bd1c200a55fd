/*
 * Draws window frame pictures in code: a fixed-size image with a gradient caption band, a shaded
 * border and cut top corners, in one of two colour sets. Each picture is drawn on its first
 * request and kept in a function-local static; FramePicture picks the set by scheme number.
 */
#include "platform/widgets/FramePictures.h"

#include <QPainter>

namespace platform {

namespace {

constexpr int kWidth = 473;
constexpr int kHeight = 330;
constexpr int kCaption = 30;

struct FrameColours {
    QColor captionTop, captionBottom, body, outer, edge;
};

void cutRoundedCorners(QImage &picture)
{
    // For each of the top five rows, the number of pixels from the left and right edges set to
    // white, so that the top corners look rounded.
    const int left[] = {5, 2, 1, 1, 1};
    const int right[] = {5, 3, 2, 1, 1};
    for (int row = 0; row < 5; ++row) {
        for (int x = 0; x < left[row]; ++x)
            picture.setPixelColor(x, row, Qt::white);
        for (int x = kWidth - right[row]; x < kWidth; ++x)
            picture.setPixelColor(x, row, Qt::white);
    }
}

QImage drawFrame(const FrameColours &c)
{
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(c.body);
    QPainter p(&picture);
    QLinearGradient band(0, 0, 0, kCaption);
    band.setColorAt(0.0, c.captionTop);
    band.setColorAt(1.0, c.captionBottom);
    p.fillRect(0, 0, kWidth, kCaption, band);
    // side and bottom edges: a 4-pixel band, darker outside
    for (int i = 0; i < 4; ++i) {
        // The outermost line (i = 0) takes the outer colour; the lines further in take the edge
        // colour made 12, 24 and 36 percent lighter.
        const QColor shade = i == 0 ? c.outer : c.edge.lighter(100 + 12 * i);
        p.setPen(shade);
        p.drawLine(i, kCaption, i, kHeight - 1);
        p.drawLine(kWidth - 1 - i, kCaption, kWidth - 1 - i, kHeight - 1);
        p.drawLine(0, kHeight - 1 - i, kWidth - 1, kHeight - 1 - i);
    }
    p.setPen(c.outer);
    p.drawLine(0, 0, kWidth - 1, 0);
    p.drawLine(0, 0, 0, kCaption);
    p.drawLine(kWidth - 1, 0, kWidth - 1, kCaption);
    p.setPen(c.captionBottom.darker(115));
    p.drawLine(0, kCaption - 1, kWidth - 1, kCaption - 1);
    p.end();
    cutRoundedCorners(picture);
    return picture;
}

} // namespace

QImage SilverFramePicture()
{
    static const QImage picture = drawFrame({QColor(176, 172, 204), QColor(250, 250, 255), QColor(224, 223, 227),
                                             QColor(86, 78, 112), QColor(150, 146, 172)});
    return picture;
}

QImage OliveFramePicture()
{
    static const QImage picture = drawFrame({QColor(139, 161, 105), QColor(214, 226, 180), QColor(236, 233, 216),
                                             QColor(139, 161, 105), QColor(176, 192, 140)});
    return picture;
}

QImage FramePicture(int scheme)
{
    // Any scheme other than 1, including 0 and negative numbers, gets the silver picture.
    return scheme == 1 ? OliveFramePicture() : SilverFramePicture();
}

} // namespace platform
