/*
 * A window, deleted when closed, where the operator chooses a backup file, starts the backup and
 * follows its percentage on a progress bar. The start handler checks the path, lets
 * RefusedWhileBusy stop it, then calls RunBackup directly with the controls disabled. While that
 * runs, m_working makes closeEvent refuse to close the window. OpenBackupWindow creates and shows
 * it.
 */
#include "maintenance/BackupWindow.h"

#include "maintenance/BackupSet.h"
#include "maintenance/WindowParts.h"
#include "platform/system/ProgramServices.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/DrawingBoard.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/ProgramIcon.h"
#include "platform/widgets/WindowSkin.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace platform;

BackupWindow::BackupWindow()
{
    // The window frees itself on close, so the pointer returned by OpenBackupWindow is invalid
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("数据备份"));
    setWindowIcon(ProgramIcon());
    setFixedSize(480, 322);
    createControls();
    connect(按钮1, &QPushButton::clicked, this, &BackupWindow::on按钮1Clicked);
    connect(按钮3, &QPushButton::clicked, this, &BackupWindow::on按钮3Clicked);
    // The exit button closes through closeEvent, so it obeys the same refusal while working.
    connect(按钮2, &QPushButton::clicked, this, &QWidget::close);
    ApplyWindowSkin(this, 画板1, SilverSkin);
}

void BackupWindow::createControls()
{
    图片框1 = maintenance::MakeAnimatedPicture(this, "图片框1", {-8, 31, 480, 168},
                                               QStringLiteral(":/maintenance/backup.gif"));
    标签1 = MakeControl<QLabel>(this, "标签1", {24, 24, 328, 40});
    透明标签2 = MakeControl<QLabel>(this, "透明标签2", {4, 209, 64, 24}, QStringLiteral("备份路径："));
    编辑框1 = MakeControl<QLineEdit>(this, "编辑框1", {71, 209, 305, 24});
    按钮1 = MakeControl<QPushButton>(this, "按钮1", {379, 209, 88, 24}, QStringLiteral("选择备份路径"));
    超级进度条1 = MakeControl<QProgressBar>(this, "超级进度条1", {3, 244, 464, 32});
    按钮3 = MakeControl<QPushButton>(this, "按钮3", {77, 283, 80, 26}, QStringLiteral("备份开始"));
    按钮2 = MakeControl<QPushButton>(this, "按钮2", {294, 282, 80, 26}, QStringLiteral("退出"));
    画板1 = MakeControl<DrawingBoard>(this, "画板1", {208, 256, 32, 24});
    // The range 0 to 100 matches the percentages that RunBackup reports.
    超级进度条1->setRange(0, 100);
    超级进度条1->setValue(0);
}

void BackupWindow::on按钮1Clicked()
{
    const QString path = ChooseFileToSave(QStringLiteral("请输入欲保存的文件名"), QStringLiteral("备份文件(*.wbak)"),
                                          QStringLiteral("wbak"));
    if (!path.isEmpty())
        编辑框1->setText(path);
}

void BackupWindow::on按钮3Clicked()
{
    using namespace maintenance;
    if (编辑框1->text().isEmpty()) {
        ShowErrorBox(QStringLiteral("备份目录不能为空，请点击［选择备份路径］选择备份数据存放的目录！"));
        return;
    }
    // The same path rule RunBackup enforces is checked here first, so the operator gets an
    // instruction to choose another path.
    if (InFolder(编辑框1->text(), StagingFolder(ProgramFolder())) || InFolder(编辑框1->text(), DataFolder())) {
        ShowErrorBox(QStringLiteral("备份文件不能放在数据文件夹或暂存文件夹bak中，请重新选择备份路径！"));
        return;
    }
    // If RefusedWhileBusy refuses, the handler returns before any control is disabled.
    if (RefusedWhileBusy())
        return;
    // The controls are disabled before RunBackup and enabled again after it returns, whatever the
    // result.
    setWorking(true);
    const QString failure = RunBackup(ProgramFolder(), DataFolder(), 编辑框1->text(), ProgressOn(超级进度条1));
    setWorking(false);
    if (failure.isEmpty())
        ShowMessage(QStringLiteral("数据备份成功！"), QStringLiteral("恭喜！"), MbOk | MbInformation);
    else
        ShowErrorBox(QStringLiteral("数据备份失败！\n") + failure);
}

void BackupWindow::setWorking(bool working)
{
    m_working = working;
    // The exit button is disabled as well, so the window cannot be closed from it mid-backup.
    maintenance::SetControlsEnabled({编辑框1, 按钮1, 按钮3, 按钮2}, !working);
}

void BackupWindow::closeEvent(QCloseEvent *event)
{
    // A close request that arrives while m_working is set is ignored, so the window is not deleted
    // under the running backup.
    if (m_working)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

BackupWindow *OpenBackupWindow()
{
    auto *window = new BackupWindow;
    // The window is shown non-modal, and the call returns at once.
    window->show();
    return window;
}
