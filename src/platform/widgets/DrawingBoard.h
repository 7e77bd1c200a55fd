#pragma once
// A drawing board: a control that keeps what is drawn on it (a canvas the size of the control), with a
// background colour or picture, text and pixel drawing, and copying of rectangles between boards.
#include <QColor>
#include <QImage>
#include <QWidget>

namespace platform {

class DrawingBoard : public QWidget {
    Q_OBJECT
public:
    explicit DrawingBoard(QWidget *parent = nullptr);

    void setBackgroundColor(const QColor &color); // fills the canvas with the colour
    QColor backgroundColor() const { return m_background; }
    void setBackgroundPicture(const QImage &picture); // draws the picture at (0, 0); the canvas takes its size
    void clear();                                     // fills the canvas with the background colour

    void copyFrom(const DrawingBoard &source, const QRect &sourceRect, const QPoint &target);
    void drawText(const QPoint &topLeft, const QString &text, int pointSize, const QColor &color = Qt::black);
    QColor pixel(const QPoint &at) const;

    QImage &canvas()
    {
        fitCanvas();
        return m_canvas;
    }
    const QImage &canvas() const { return m_canvas; }
    // Call after drawing on canvas() directly.
    void canvasChanged() { update(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitCanvas();
    QImage m_canvas;
    QColor m_background = Qt::white;
};

} // namespace platform
