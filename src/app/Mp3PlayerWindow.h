#pragma once
// A small MP3 player: a file name typed or chosen, "播放", "停止" (which also stops the background music) and
// "退出", which stops and closes. The window keeps nothing between openings.
//
// An independent window: it has no parent and deletes itself when closed. Open it with OpenMp3PlayerWindow().
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
namespace platform {
class DrawingBoard;
}

class Mp3PlayerWindow : public QWidget {
    Q_OBJECT
public:
    Mp3PlayerWindow();

private:
    void on按钮1Clicked(); // ···
    void on按钮3Clicked(); // 退出

    platform::DrawingBoard *画板1;
    QLabel *透明标签1;
    QLineEdit *编辑框1;
    QPushButton *按钮1, *按钮2, *按钮4, *按钮3;
};

Mp3PlayerWindow *OpenMp3PlayerWindow();
