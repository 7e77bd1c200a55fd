/*
 * Builds the program-drawn window frame. The window loses its border, and a hidden DrawingBoard
 * holding the scheme's 473 × 330 frame picture serves as the source of every copy. Eight
 * DrawingBoard pieces are placed along the edges and filled by copying or tiling rectangles of
 * that picture. The caption text and icon go onto the top pieces, a WindowDragger filter lets the
 * window be moved by its free area, and a mask cut from the olive picture's white corner pixels
 * rounds the top corners.
 */
#include "platform/widgets/WindowSkin.h"

#include "platform/text/GbkText.h"
#include "platform/widgets/DrawingBoard.h"
#include "platform/widgets/FramePictures.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRegion>

namespace platform {

using platform::DrawingBoard;

namespace {

const QColor kWindowBackground(239, 243, 255);
constexpr int kTextSize = 12;

// Moves a frameless window when it is dragged at any point that no control takes for itself.
class WindowDragger : public QObject {
public:
    // Parented to the window, so the filter is deleted together with the window.
    explicit WindowDragger(QWidget *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only events sent to the window itself are handled; events meant for its controls pass
        // through untouched.
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->button() == Qt::LeftButton) {
                // The press's offset from the frame's top-left corner is kept, so the window moves
                // with the cursor instead of jumping its corner to it.
                m_offset = e->globalPosition().toPoint() - m_window->frameGeometry().topLeft();
                m_dragging = true;
                // Returning true consumes the press, so the window's own handlers never see it.
                return true;
            }
        } else if (event->type() == QEvent::MouseMove && m_dragging) {
            auto *e = static_cast<QMouseEvent *>(event);
            // A move without the left button held is passed on and does not move the window.
            if (e->buttons() & Qt::LeftButton) {
                m_window->move(e->globalPosition().toPoint() - m_offset);
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // Any release ends the drag and is still passed on.
            m_dragging = false;
        }
        return false;
    }

private:
    QWidget *m_window;
    QPoint m_offset;
    bool m_dragging = false;
};

// Each piece is a child DrawingBoard that takes the host board's font and background. It is placed
// at its geometry, cleared and raised above the window's controls, so the frame stays on top.
DrawingBoard *makePiece(QWidget *window, DrawingBoard *host, const QRect &geometry, const QString &name)
{
    auto *piece = new DrawingBoard(window);
    piece->setObjectName(name);
    piece->setFont(host->font());
    piece->setBackgroundColor(host->backgroundColor());
    piece->setGeometry(geometry);
    piece->clear();
    piece->show();
    piece->raise();
    return piece;
}

int tileCount(int length, int tile)
{
    // One tile more than fits, truncated. Length 150 with tile 50 gives 4, and length 120 gives 3
    // (2.4 + 1), so a partial tile at the end is still covered.
    return int(double(length) / tile + 1);
}

void tileAcross(DrawingBoard *piece, const DrawingBoard &frame, const QRect &tile, int count)
{
    // Copies of the same tile are laid side by side from x 0, one tile width apart.
    for (int i = 0; i < count; ++i)
        piece->copyFrom(frame, tile, QPoint(i * tile.width(), 0));
}

void tileDown(DrawingBoard *piece, const DrawingBoard &frame, const QRect &tile, int count)
{
    for (int i = 0; i < count; ++i)
        piece->copyFrom(frame, tile, QPoint(0, i * tile.height()));
}

// Every white pixel of the olive frame's top corners is cut out of the window; the right corner follows the
// window's right edge, every other pixel of the window stays.
QRegion windowShape(const QSize &outer)
{
    // The olive picture gives the shape whatever scheme the window wears.
    const QImage shape = OliveFramePicture();
    QRegion region(0, 0, outer.width(), outer.height());
    // Only rows 0 to 4, the first 30 columns and the last 20 columns are examined. Picture column
    // x of the right corner maps to window column outer.width() − (473 − x), so picture column 472
    // lands on the window's last column.
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 30; ++x)
            if (shape.pixelColor(x, y) == Qt::white)
                region -= QRegion(x, y, 1, 1);
        for (int x = shape.width() - 20; x < shape.width(); ++x)
            if (shape.pixelColor(x, y) == Qt::white)
                region -= QRegion(outer.width() - (shape.width() - x), y, 1, 1);
    }
    return region;
}

void placeIcon(QWidget *window, DrawingBoard *topLeft)
{
    auto *iconBox = new QLabel(window);
    iconBox->setObjectName("skinIconBox");
    iconBox->setGeometry(8, 4, 20, 20);
    iconBox->setAlignment(Qt::AlignCenter);
    // When a window icon is set, a 20 × 20 label at (8, 4) shows it at 16 × 16. The label's
    // background is the top-left piece's pixel (2, 2), so it matches the caption band. Without an
    // icon, "◆" is drawn into the piece and the label stays hidden.
    if (window->testAttribute(Qt::WA_SetWindowIcon)) {
        iconBox->setAutoFillBackground(true);
        QPalette palette = iconBox->palette();
        palette.setColor(QPalette::Window, topLeft->pixel(QPoint(2, 2)));
        iconBox->setPalette(palette);
        iconBox->setPixmap(window->windowIcon().pixmap(16, 16));
        iconBox->show();
        iconBox->raise();
    } else {
        topLeft->drawText(QPoint(6, 6), QStringLiteral("◆"), kTextSize);
        iconBox->hide();
    }
}

} // namespace

QString SkinCaptionText(const QString &caption, int clientWidth)
{
    // N half-width units fit after 60 pixels of margin, at 8 pixels each: width 300 gives 30. A
    // 35-byte caption becomes 30 bytes plus "...", and a 32-byte caption becomes 30 bytes plus
    // "..", since the number of dots is min(3, length − n).
    const int n = (clientWidth - 60) / 8;
    const int length = platform::GbkLength(caption);
    if (length <= n)
        return caption;
    return platform::GbkLeft(caption, n) + QString(qMin(3, length - n), QChar('.'));
}

void ApplyWindowSkin(QWidget *window, DrawingBoard *hostBoard, int scheme)
{
    // The host board is never shown again; it only lends its font and background colour to the
    // pieces.
    hostBoard->hide();
    // Changing the window flags hides a shown window, so its visibility is noted first and
    // restored at the end.
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, kWindowBackground);
    window->setPalette(palette);
    window->installEventFilter(new WindowDragger(window));

    const int w = window->width();
    const int h = window->height();
    // A local object: it is destroyed on return, after every piece has copied from it.
    DrawingBoard frame(window); // the frame holder: hidden source of every copy
    frame.hide();
    frame.resize(473, 330);
    frame.setBackgroundPicture(FramePicture(scheme));

    // The corner pieces copy the picture's corners directly: 30 × 30 at the left, and the 20 × 30
    // block at picture x 453 (473 − 20) at the right.
    auto *topLeft = makePiece(window, hostBoard, {0, 0, 30, 30}, "skinTopLeft");
    topLeft->copyFrom(frame, {0, 0, 30, 30}, {0, 0});
    auto *topRight = makePiece(window, hostBoard, {w - 20, 0, 20, 30}, "skinTopRight");
    topRight->copyFrom(frame, {453, 0, 20, 30}, {0, 0});
    // The caption band fills the w − 50 pixels between the corners with the 50 × 30 strip at
    // picture x 20. For w 400 that is 350 pixels and 8 tiles.
    auto *caption = makePiece(window, hostBoard, {30, 0, w - 50, 30}, "skinCaption");
    tileAcross(caption, frame, {20, 0, 50, 30}, tileCount(w - 50, 50));
    // The full window width w is passed as the client width, not the band's width.
    caption->drawText(QPoint(2, 6), SkinCaptionText(window->windowTitle(), w), kTextSize);
    // The side edges are 4 pixels wide and h − 34 tall from y 30. They are tiled with 100-pixel
    // runs of the picture's edge columns, starting at picture y 40; the tile count is taken for h
    // − 35.
    auto *left = makePiece(window, hostBoard, {0, 30, 4, h - 34}, "skinLeft");
    tileDown(left, frame, {0, 40, 4, 100}, tileCount(h - 35, 100));
    auto *right = makePiece(window, hostBoard, {w - 4, 30, 4, h - 34}, "skinRight");
    tileDown(right, frame, {469, 40, 4, 100}, tileCount(h - 35, 100));
    // The bottom edge is 4 pixels tall at y h − 4. Its corner pieces are 10 and 20 wide, and the w
    // − 30 pixels from x 10 are tiled with 50 × 4 strips from picture y 326.
    makePiece(window, hostBoard, {0, h - 4, 10, 4}, "skinBottomLeft")->copyFrom(frame, {0, 326, 20, 4}, {0, 0});
    auto *bottom = makePiece(window, hostBoard, {10, h - 4, w - 30, 4}, "skinBottom");
    tileAcross(bottom, frame, {20, 326, 50, 4}, tileCount(w - 30, 50));
    makePiece(window, hostBoard, {w - 20, h - 4, 20, 4}, "skinBottomRight")->copyFrom(frame, {453, 326, 20, 4}, {0, 0});

    placeIcon(window, topLeft);
    // The mask is cut for the larger of frame size and widget size in each dimension, so the right
    // corner follows the window's real right edge.
    window->setMask(windowShape(window->frameGeometry().size().expandedTo(window->size())));
    // The window is shown again only if it was visible before the flag change.
    if (visible)
        window->show();
}

} // namespace platform
