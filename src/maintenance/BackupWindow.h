#pragma once
// The backup window "数据备份": the operator chooses an archive file and backs the whole data set up into it.
// An independent window; the main window stays usable while the archive is packed.
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
namespace platform {
class DrawingBoard;
}

class BackupWindow : public QWidget {
    Q_OBJECT
public:
    BackupWindow();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void on按钮1Clicked(); // 选择备份路径
    void on按钮3Clicked(); // 备份开始
    void setWorking(bool working);

    QLabel *图片框1, *标签1, *透明标签2;
    QLineEdit *编辑框1;
    QPushButton *按钮1, *按钮3, *按钮2;
    QProgressBar *超级进度条1;
    platform::DrawingBoard *画板1;
    bool m_working = false;
};

// Opens a backup window, not modal.
BackupWindow *OpenBackupWindow();
