/*
 * Restores a .wbak backup file through a modal dialog: the operator picks the file and confirms
 * the warning, then DataRestore replaces the data while the progress bar follows it.
 * RunRestoreWindow shows the dialog, then closes the main window and every table before the
 * restore can run. It reopens the main window only when no restore succeeded. While a restore
 * runs, setWorking disables the controls, and closeEvent and reject both refuse to close the
 * dialog.
 */
#include "maintenance/RestoreWindow.h"

#include "maintenance/DataRestore.h"
#include "maintenance/WindowParts.h"
#include "platform/store/api/RecordStore.h"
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

namespace {

// Shown before every restore; only a Yes answer goes on.
const QString kWarning = QStringLiteral("数据恢复将恢复您上次备份的数据，如果您在上次备份之后输入了新数据，\r\n"
                                        "数据恢复后该数据将会丢失！用户名和密码也将恢复上次备份时的状态！\r\n\r\n"
                                        "确定要进行数据恢复吗？");

} // namespace

RestoreWindow::RestoreWindow(std::function<void()> endProgram) : m_endProgram(std::move(endProgram))
{
    setWindowTitle(QStringLiteral("数据恢复窗口"));
    setWindowIcon(ProgramIcon());
    setFixedSize(480, 322);
    createControls();
    connect(按钮1, &QPushButton::clicked, this, &RestoreWindow::on按钮1Clicked);
    connect(按钮2, &QPushButton::clicked, this, &RestoreWindow::on按钮2Clicked);
    connect(按钮3, &QPushButton::clicked, this, &QDialog::close);
    // The skin is given 画板1, which exists only after createControls, so this call must come after
    // it.
    ApplyWindowSkin(this, 画板1, SilverSkin);
}

void RestoreWindow::createControls()
{
    图片框1 = maintenance::MakeAnimatedPicture(this, "图片框1", {0, 24, 472, 152},
                                               QStringLiteral(":/maintenance/restore.gif"));
    透明标签2 = MakeControl<QLabel>(this, "透明标签2", {4, 191, 72, 32}, QStringLiteral("恢复路径："));
    编辑框1 = MakeControl<QLineEdit>(this, "编辑框1", {70, 195, 320, 24});
    按钮1 = MakeControl<QPushButton>(this, "按钮1", {392, 195, 80, 24}, QStringLiteral("选择恢复路径"));
    超级进度条1 = MakeControl<QProgressBar>(this, "超级进度条1", {7, 234, 464, 32});
    按钮2 = MakeControl<QPushButton>(this, "按钮2", {76, 280, 72, 26}, QStringLiteral("开始恢复"));
    按钮3 = MakeControl<QPushButton>(this, "按钮3", {322, 280, 72, 26}, QStringLiteral("退出"));
    画板1 = MakeControl<DrawingBoard>(this, "画板1", {232, 271, 24, 24});
    超级进度条1->setRange(0, 100);
    超级进度条1->setValue(0);
}

void RestoreWindow::on按钮1Clicked()
{
    const QString path = ChooseFileToOpen(QStringLiteral("请选择欲打开的文件"), QStringLiteral("备份文件(*.wbak)"),
                                          QStringLiteral("wbak"));
    if (!path.isEmpty())
        编辑框1->setText(path);
}

void RestoreWindow::on按钮2Clicked()
{
    // The warning comes before the path checks, so an empty path is reported only after the
    // operator has answered Yes.
    if (ShowMessage(kWarning, QStringLiteral("警告！"), MbYesNo | MbWarning) != AnswerYes)
        return;
    using namespace maintenance;
    if (编辑框1->text().isEmpty()) {
        ShowErrorBox(QStringLiteral("数据恢复目录不能为空，请点击［选择恢复路径］选择欲恢复的备份文件！"));
        return;
    }
    // A backup file inside the program folder's staging folder is refused before any work starts.
    if (InFolder(编辑框1->text(), StagingFolder(ProgramFolder()))) {
        ShowErrorBox(QStringLiteral("备份文件不能放在暂存文件夹bak中，请把它移到别处再恢复！"));
        return;
    }
    // Stops here when this returns true; nothing has been changed yet.
    if (RefusedWhileBusy())
        return;
    setWorking(true);
    DataRestore restore(ProgramFolder(), DataFolder());
    const QString failure = restore.run(编辑框1->text(), ProgressOn(超级进度条1));
    setWorking(false);
    if (!failure.isEmpty()) {
        QString text = QStringLiteral("数据恢复失败，请退出系统重试！");
        // The extra sentence is added only when the restore names a folder still holding old
        // files.
        if (!restore.oldFilesLeftIn().isEmpty())
            text += QStringLiteral("\n原来的数据文件没能全部放回，它们保存在") + restore.oldFilesLeftIn() +
                    QStringLiteral("。程序下次启动时会再把它们放回。");
        ShowErrorBox(text);
        return;
    }
    // Set before the program is ended, so that RunRestoreWindow does not reopen the main window.
    m_succeeded = true;
    ShowMessage(QStringLiteral("数据恢复成功，请退出系统重新登录！"), QStringLiteral("恭喜！"), MbOk | MbInformation);
    if (m_endProgram)
        m_endProgram();
    accept(); // reached only where ending the program returns, as in tests
}

void RestoreWindow::setWorking(bool working)
{
    m_working = working;
    maintenance::SetControlsEnabled({编辑框1, 按钮1, 按钮2, 按钮3}, !working);
}

void RestoreWindow::closeEvent(QCloseEvent *event)
{
    if (m_working)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Escape reaches a QDialog through reject; it is ignored while a restore runs, as the close button
// is.
void RestoreWindow::reject()
{
    if (!m_working)
        QDialog::reject();
}

void RunRestoreWindow(const RestoreHooks &hooks)
{
    RestoreWindow window(hooks.endProgram);
    window.setWindowModality(Qt::ApplicationModal); // exec() cannot make a window modal that already shows
    window.show(); // on screen before the main window goes, so the program never runs without a window
    hooks.closeMainWindow();
    // Tables are closed after the dialog is up and before exec, so none is open while the restore
    // works.
    RecordStore::instance().CloseAllTables();
    window.exec();
    // After a failed restore or a plain exit, the main window comes back.
    if (!window.succeeded())
        hooks.reopenMainWindow();
}
