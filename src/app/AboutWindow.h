#pragma once
// The About window: two decorative pictures, the total and free space of the local disks, the operating
// system's name, a button that starts a system-information program, and a panel in which a short note
// scrolls upwards. A click on the window's free surface closes it; dragging there moves it.
//
// An independent window: it has no parent and deletes itself when closed. Open it with OpenAboutWindow().
#include <QList>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;
namespace platform {
class DrawingBoard;
}

// A size in kilobytes as the window shows it: divided by 985802.65625, rounded to one decimal place and
// followed by "G" ("12.3G"; a whole number has no decimal: "12G").
QString DiskSizeText(qint64 kilobytes);
// "操作系统是：" followed by the name; the empty text when the name is unknown.
QString OperatingSystemText(const QString &name);

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    AboutWindow();

    // One tick of 时钟1: the note rises a pixel; past −150 it starts again at 290.
    void scrollStep();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void createControls();
    void createInfoFrame();
    void createScrollPanel();
    void showComputerInfo();
    void onAnimationTimeout();
    bool isClickWithoutDrag(const QPoint &releasedAt) const;

    platform::DrawingBoard *画板2, *画板1;
    QLabel *图片框1, *图片框2, *透明标签11, *透明标签2;
    QLabel *透明标签6, *透明标签7, *透明标签8, *透明标签9, *透明标签10;
    QWidget *外形框1;
    QPushButton *系统信息按钮, *按钮2;
    QTimer *时钟1;
    QTimer *m_animation;
    QList<QPixmap> m_frames;
    int m_frame = 0;
    QPoint m_pressedAt;
    bool m_pressed = false;
};

AboutWindow *OpenAboutWindow();
