/*
 * Builds a fixed-size window with a file-name edit, a browse button and three buttons for play,
 * stop and quit. Play passes the edit's text as it stands at the click to PlayMp3, so a typed name
 * and a chosen one are handled alike. Stop and quit both call StopPlayback, and quit then closes
 * the window.
 */
#include "app/Mp3PlayerWindow.h"

#include "platform/media/Media.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/DrawingBoard.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/ProgramIcon.h"
#include "platform/widgets/WindowSkin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;

Mp3PlayerWindow::Mp3PlayerWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("小小MP3播放器"));
    setWindowIcon(ProgramIcon());
    setFixedSize(380, 177);
    move(50, 50);
    画板1 = MakeControl<DrawingBoard>(this, "画板1", {240, 88, 24, 16});
    透明标签1 = MakeControl<QLabel>(this, "透明标签1", {24, 56, 64, 24}, QStringLiteral("MP3文件名："));
    编辑框1 = MakeControl<QLineEdit>(this, "编辑框1", {96, 56, 200, 24});
    按钮1 = MakeControl<QPushButton>(this, "按钮1", {296, 56, 48, 24}, QStringLiteral("···"));
    按钮2 = MakeControl<QPushButton>(this, "按钮2", {64, 112, 64, 24}, QStringLiteral("播放"));
    按钮4 = MakeControl<QPushButton>(this, "按钮4", {168, 112, 56, 24}, QStringLiteral("停止"));
    按钮3 = MakeControl<QPushButton>(this, "按钮3", {257, 111, 64, 24}, QStringLiteral("退出"));
    connect(按钮1, &QPushButton::clicked, this, &Mp3PlayerWindow::on按钮1Clicked);
    connect(按钮2, &QPushButton::clicked, this, [this] { PlayMp3(编辑框1->text()); });
    connect(按钮4, &QPushButton::clicked, this, [] { StopPlayback(); });
    connect(按钮3, &QPushButton::clicked, this, &Mp3PlayerWindow::on按钮3Clicked);

    ApplyWindowSkin(this, 画板1, SilverSkin);
}

void Mp3PlayerWindow::on按钮1Clicked()
{
    // A result that comes back empty leaves the edit holding its previous name.
    const QString chosen = ChooseFileToOpen(QStringLiteral("选择MP3文件"), QStringLiteral("*.mp3"), QString());
    if (!chosen.isEmpty())
        编辑框1->setText(chosen);
}

void Mp3PlayerWindow::on按钮3Clicked()
{
    // Playback is run by free functions rather than by the window, so it is stopped before the
    // window closes.
    StopPlayback();
    close();
}

Mp3PlayerWindow *OpenMp3PlayerWindow()
{
    // The window has no parent and deletes itself on close, so the returned pointer is no longer
    // valid once it has closed.
    auto *window = new Mp3PlayerWindow;
    window->show();
    return window;
}
