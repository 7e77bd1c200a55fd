#pragma once
// The restore window "数据恢复窗口": the operator chooses a backup archive and the whole data set is replaced
// by the one saved in it. While the window is open the main window does not exist and no table is open; a
// successful restore ends the program, closing the window otherwise brings the main window back. The main
// window hands in what to do for each, so this window never reaches for it.
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
namespace platform {
class DrawingBoard;
}

struct RestoreHooks {
    std::function<void()> closeMainWindow;  // destroys the main window, which closes its tables
    std::function<void()> reopenMainWindow; // when the restore window closes without a successful restore
    std::function<void()> endProgram;       // after a successful restore, once the operator has read the box
};

class RestoreWindow : public QDialog {
    Q_OBJECT
public:
    explicit RestoreWindow(std::function<void()> endProgram);
    bool succeeded() const { return m_succeeded; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void createControls();
    void on按钮1Clicked(); // 选择恢复路径
    void on按钮2Clicked(); // 开始恢复
    void setWorking(bool working);

    QLabel *图片框1, *透明标签2;
    QLineEdit *编辑框1;
    QPushButton *按钮1, *按钮2, *按钮3;
    QProgressBar *超级进度条1;
    platform::DrawingBoard *画板1;
    std::function<void()> m_endProgram;
    bool m_working = false;
    bool m_succeeded = false;
};

// Runs the restore window as a modal dialog: the main window is closed once the window shows, every table is
// closed, and after the window has closed without success the main window is opened again.
void RunRestoreWindow(const RestoreHooks &hooks);
