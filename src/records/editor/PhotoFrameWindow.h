#pragma once
// The photo frame dialog: border style, fitting and background colour of the record panel's picture box.
// They hold for the run; nothing is stored.
#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class PhotoBox;
namespace platform {
class ColourPicker;
class DrawingBoard;
} // namespace platform

class PhotoFrameWindow : public QDialog {
    Q_OBJECT
public:
    explicit PhotoFrameWindow(PhotoBox *photoBox);

private:
    void on按钮1Clicked();
    PhotoBox *m_photoBox;
    platform::DrawingBoard *画板1;
    QGroupBox *分组框1, *分组框2;
    QList<QRadioButton *> m_borderButtons;  // 单选框1..5
    QList<QRadioButton *> m_fittingButtons; // 单选框6..8
    QLabel *标签3;
    platform::ColourPicker *颜色选择器1;
    QPushButton *按钮1, *按钮2;
};
