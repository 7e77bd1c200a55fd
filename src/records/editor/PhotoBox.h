#pragma once
// The picture box of a customer's photo. It holds the photo's bytes exactly as read from the file and shows
// them when they are a picture (BMP, JPEG, PNG, ...); other bytes are kept and show nothing. Scaled to the box,
// a picture keeps its proportions and is centred.
#include <QByteArray>
#include <QFrame>
#include <QImage>

class PhotoBox : public QFrame {
    Q_OBJECT
public:
    enum Border { NoBorder = 0, Sunken = 1, Raised = 2, PictureFrame = 4, SingleLine = 5 };
    enum Fitting { TopLeft = 0, Scaled = 1, Centred = 2 };

    explicit PhotoBox(QWidget *parent = nullptr);
    void setPhoto(const QByteArray &bytes);
    QByteArray photo() const { return m_bytes; }
    bool showsPicture() const { return !m_image.isNull(); }

    void setBorder(int border);
    int border() const { return m_border; }
    void setFitting(int fitting);
    int fitting() const { return m_fitting; }
    void setBackground(const QColor &colour);
    QColor background() const { return m_background; }

signals:
    void rightButtonPressed(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QByteArray m_bytes;
    QImage m_image;
    int m_border = Sunken;
    int m_fitting = Scaled;
    QColor m_background = QColor(255, 255, 255);
};

// Where a picture of the size goes when it is scaled into the box: proportions kept, centred.
QRect ScaledInto(const QSize &picture, const QRect &box);
