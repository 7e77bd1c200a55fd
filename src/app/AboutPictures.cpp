/*
 * Draws the About window's pictures with QPainter into images instead of loading them. Sky gives
 * every picture a vertical gradient background. AboutBanner adds the program icon, two lines of
 * text and a one-pixel border. AboutAnimationFrames repeats one scene six times, changing only the
 * sun's turn and the fronds' lean, so the frames can be shown in a loop.
 */
#include "app/AboutPictures.h"

#include "platform/widgets/ProgramIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

constexpr int kFrames = 6;
// With twelve rays, neighbouring rays are 30° apart, so turning the sun by 30° gives the same
// picture.
constexpr int kSunRays = 12;

// A frond from its foot upwards, leaning by the angle; leaflets shorten towards the tip.
void DrawFrond(QPainter &p, const QPointF &foot, double height, double leanDegrees)
{
    // save and restore leave the caller's transform as it was; after translate and rotate the
    // frond is drawn around its foot, and negative y points up.
    p.save();
    p.translate(foot);
    p.rotate(leanDegrees);
    QPainterPath stem;
    stem.moveTo(0, 0);
    stem.quadTo(height * 0.12, -height * 0.55, height * 0.05, -height);
    p.setPen(QPen(QColor(40, 110, 40), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stem);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 150, 60));
    // Eight leaflet pairs sit at t = 1/9 … 8/9 along the stem, with reach = 0.28·height·(1−t)+2;
    // for height 56 that is about 15.9 at the foot and about 3.7 near the tip.
    for (int i = 1; i < 9; ++i) {
        const double t = i / 9.0;
        const QPointF at = stem.pointAtPercent(t);
        const double reach = height * 0.28 * (1 - t) + 2;
        for (int side : {-1, 1}) {
            QPainterPath leaf;
            leaf.moveTo(at);
            leaf.quadTo(at + QPointF(side * reach * 0.5, -reach * 0.45), at + QPointF(side * reach, -reach * 0.2));
            leaf.quadTo(at + QPointF(side * reach * 0.5, reach * 0.05), at);
            p.drawPath(leaf);
        }
    }
    p.restore();
}

void DrawSun(QPainter &p, const QPointF &centre, double turnDegrees)
{
    p.save();
    p.translate(centre);
    p.rotate(turnDegrees);
    p.setPen(QPen(QColor(250, 170, 30), 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < kSunRays; ++i) {
        // Each ray runs from radius 11 to radius 16 straight up; the rotate after it moves the
        // next ray 30° round.
        p.drawLine(QPointF(0, -11), QPointF(0, -16));
        p.rotate(360.0 / kSunRays);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 205, 60));
    p.drawEllipse(QPointF(0, 0), 8, 8);
    p.restore();
}

// A picture filled with a sky that brightens from the top colour down to the bottom colour.
QImage Sky(int width, int height, const QColor &top, const QColor &bottom)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, top);
    sky.setColorAt(1, bottom);
    // The temporary QPainter ends with the statement, so the gradient is finished before the image
    // is returned.
    QPainter(&image).fillRect(image.rect(), sky);
    return image;
}

} // namespace

QImage AboutBanner()
{
    QImage image = Sky(167, 72, QColor(214, 236, 250), QColor(244, 250, 236));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(8, 12, platform::ProgramIcon().pixmap(48, 48));
    p.setPen(QColor(20, 90, 50));
    p.setFont(QFont(QStringLiteral("Sans Serif"), 15, QFont::Bold));
    p.drawText(QRect(62, 8, 104, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tallyfern"));
    p.setFont(QFont(QStringLiteral("楷体_GB2312"), 12));
    p.drawText(QRect(62, 38, 104, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("客户档案管理"));
    p.setPen(QPen(QColor(120, 170, 120), 1));
    // Shrinking by one pixel keeps the right and bottom edges of the rectangle inside the 167 × 72
    // image.
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    p.end();
    return image;
}

QList<QImage> AboutAnimationFrames()
{
    QList<QImage> frames;
    for (int i = 0; i < kFrames; ++i) {
        QImage image = Sky(100, 80, QColor(190, 225, 250), QColor(236, 246, 252));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The ground strip covers y 68 to 80; both fronds stand at y 70, inside it.
        p.fillRect(QRect(0, 68, 100, 12), QColor(150, 200, 110));
        // One turn of the rays' pattern over the six frames, so the loop has no seam.
        DrawSun(p, QPointF(76, 20), i * (360.0 / kSunRays) / kFrames);
        // The sun turns 30/6 = 5° per frame. The sway is 7·sin(2πi/6): 0, ≈6.06, ≈6.06, 0, ≈−6.06,
        // ≈−6.06 for frames 0–5, and it is back at 0 at frame 6.
        const double sway = 7 * qSin(2 * M_PI * i / kFrames);
        DrawFrond(p, QPointF(30, 70), 56, sway);
        // The shorter frond sways against the first at 0.7 of its angle, offset by 12°, so the two
        // never lean alike.
        DrawFrond(p, QPointF(48, 70), 40, -sway * 0.7 + 12);
        p.end();
        frames.append(image);
    }
    return frames;
}
