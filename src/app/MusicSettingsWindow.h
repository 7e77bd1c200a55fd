#pragma once
// The choice of background music: nine pieces of the data folder, one of which "保存设置" starts, repeating
// without end; it plays on after the window has closed. No choice is stored: the window opens with none.
//
// An independent window: it has no parent and deletes itself when closed. Open it with OpenMusicSettingsWindow().
#include <QList>
#include <QWidget>

class QPushButton;
class QRadioButton;
namespace platform {
class DrawingBoard;
}

// The file of each choice "音乐1" to "音乐9", in the order of the radio buttons.
const QList<QString> &BackgroundMusicFiles();

class MusicSettingsWindow : public QWidget {
    Q_OBJECT
public:
    MusicSettingsWindow();

private:
    void on按钮1Clicked(); // 保存设置

    platform::DrawingBoard *画板1;
    QList<QRadioButton *> m_choices; // 单选框1..9
    QPushButton *按钮1, *按钮2;
};

MusicSettingsWindow *OpenMusicSettingsWindow();
