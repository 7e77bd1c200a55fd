#pragma once
// The splash window: a welcome line and a small growing flower stem for 1500 ms. Whatever closes it, the
// function given to setOnClosed runs once (start-up opens the login window there).
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    SplashWindow();
    void setOnClosed(std::function<void()> onClosed) { m_onClosed = std::move(onClosed); }

    static constexpr int kStayMilliseconds = 1500;

protected:
    void closeEvent(QCloseEvent *event) override;

private: // handlers, connected in the constructor
    void on时钟1Tick();
    void onAnimationTimeout();

private:
    QLabel *透明标签1;
    QLabel *图片框1;
    QTimer *时钟1;
    QTimer *m_animation;
    QList<QPixmap> m_frames;
    int m_frame = 0;
    std::function<void()> m_onClosed;
};

// The 15 frames (48 × 80) of the splash animation: a flower stem growing and opening.
QList<QPixmap> FlowerStemFrames();
