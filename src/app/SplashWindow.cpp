/*
 * Shows a welcome line and an animated flower stem. A 100 ms timer steps through FlowerStemFrames,
 * and a precise timer closes the window after kStayMilliseconds. However the window is closed,
 * closeEvent stops both timers and runs the onClosed function at most once.
 */
#include "app/SplashWindow.h"

#include "platform/widgets/Controls.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

// Members are initialised in header order, so m_frames is ready before the body shows the first
// frame.
SplashWindow::SplashWindow()
    : 透明标签1(platform::MakeControl<QLabel>(this, "透明标签1", {24, 16, 360, 64})),
      图片框1(platform::MakeControl<QLabel>(this, "图片框1", {152, 88, 56, 80})), 时钟1(new QTimer(this)),
      m_animation(new QTimer(this)), m_frames(FlowerStemFrames())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(" ")); // a blank caption: an empty one would show the program's name
    setFixedSize(409, 272);
    move(50, 50);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    透明标签1->setFont(QFont(QStringLiteral("华文新魏"), 22));
    透明标签1->setAlignment(Qt::AlignCenter);
    图片框1->setAlignment(Qt::AlignCenter);
    时钟1->setObjectName("时钟1");
    时钟1->setTimerType(Qt::PreciseTimer); // a coarse timer may end the splash up to 5 % early

    connect(时钟1, &QTimer::timeout, this, &SplashWindow::on时钟1Tick);
    connect(m_animation, &QTimer::timeout, this, &SplashWindow::onAnimationTimeout);

    透明标签1->setText(QStringLiteral("欢迎您使用档案管理软件"));
    // Shows frame 0 at once instead of after the first 100 ms, and leaves m_frame at 1.
    onAnimationTimeout();
    m_animation->start(100);
    时钟1->start(kStayMilliseconds);
}

void SplashWindow::on时钟1Tick()
{
    // This timer is not single-shot, so it is stopped to keep it from ticking again.
    时钟1->stop();
    close();
}

void SplashWindow::onAnimationTimeout()
{
    图片框1->setPixmap(m_frames.at(m_frame));
    // Wraps from 14 back to 0. At 100 ms a frame, the 15 frames take about the 1500 ms stay.
    m_frame = (m_frame + 1) % int(m_frames.size());
}

void SplashWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    时钟1->stop();
    m_animation->stop();
    // std::exchange clears the stored function before calling it, so a second close event cannot
    // run it again.
    if (auto onClosed = std::exchange(m_onClosed, nullptr))
        onClosed();
}

QList<QPixmap> FlowerStemFrames()
{
    QList<QPixmap> frames;
    for (int i = 0; i < 15; ++i) {
        QPixmap frame(48, 80);
        frame.fill(Qt::white);
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        // Growth reaches 1 at i = 9, so the stem top rises from 72.4 at frame 0 to 22 from frame 9
        // on.
        const double growth = qMin(1.0, (i + 1) / 10.0);
        const double top = 78 - 56 * growth;
        p.setPen(QPen(QColor(40, 130, 50), 2.5));
        p.drawLine(QPointF(24, 78), QPointF(24, top));
        p.setBrush(QColor(70, 160, 70));
        p.setPen(Qt::NoPen);
        // The right leaf at y 60 appears at frame 3 and reaches width 12 at frame 6. The left leaf
        // at y 46 appears at frame 5 and grows leftward from x 24 until frame 8.
        if (i >= 3)
            p.drawEllipse(QRectF(24, 60, 12 * qMin(1.0, (i - 2) / 4.0), 6));
        if (i >= 5)
            p.drawEllipse(QRectF(24 - 12 * qMin(1.0, (i - 4) / 4.0), 46, 12 * qMin(1.0, (i - 4) / 4.0), 6));
        if (i >= 9) { // the flower opens over the last frames
            // The petal radius runs from 3 at frame 9 to 11 at frame 14.
            const double r = 3 + (i - 9) * 1.6;
            p.setBrush(QColor(230, 80, 120));
            for (int k = 0; k < 5; ++k) {
                // Five petals are spaced 72° apart around the stem top.
                const double a = k * 72 * 3.14159265 / 180;
                p.drawEllipse(QPointF(24 + r * std::cos(a), top + r * std::sin(a)), r * 0.7, r * 0.7);
            }
            p.setBrush(QColor(250, 210, 60));
            p.drawEllipse(QPointF(24, top), r * 0.5, r * 0.5);
        }
        frames.append(frame);
    }
    return frames;
}
