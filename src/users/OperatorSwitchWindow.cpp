/*
 * Builds the operator switch window and checks each confirm with its own UserPasswordCheck, so the
 * count of wrong passwords belongs to this opening only. The confirm button and Return in the
 * password box lead to the same handler.
 */
#include "users/OperatorSwitchWindow.h"

#include "platform/widgets/Controls.h"
#include "platform/widgets/DrawingBoard.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/WindowSkin.h"

#include <QLabel>
#include <QPushButton>

using platform::MakeControl;

OperatorSwitchWindow::OperatorSwitchWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString()); // no caption, and the skin shows "◆" for want of an icon
    setFixedSize(380, 250);
    move(50, 50);
    createControls();
    connect(按钮1, &QPushButton::clicked, this, &OperatorSwitchWindow::on按钮1Clicked);
    connect(密码框, &QLineEdit::returnPressed, this, &OperatorSwitchWindow::on按钮1Clicked);
    // 放弃 only closes; with WA_DeleteOnClose the window and its check are then deleted.
    connect(按钮2, &QPushButton::clicked, this, &QWidget::close);
    prepare();
}

void OperatorSwitchWindow::createControls()
{
    透明标签1 = MakeControl<QLabel>(this, "透明标签1", {56, 58, 72, 32}, QStringLiteral("操作员："));
    组合框1 = platform::MakeEditableBox(this, "组合框1", {139, 61, 160, 32});
    透明标签2 = MakeControl<QLabel>(this, "透明标签2", {77, 108, 56, 32}, QStringLiteral("密码："));
    密码框 = platform::MakePasswordBox(this, "密码框", {139, 110, 160, 29});
    按钮1 = MakeControl<QPushButton>(this, "按钮1", {75, 170, 80, 32}, QStringLiteral("确认"));
    按钮2 = MakeControl<QPushButton>(this, "按钮2", {220, 168, 80, 32}, QStringLiteral("放弃"));
    画板1 = MakeControl<platform::DrawingBoard>(this, "画板1", {320, 79, 120, 100});
}

void OperatorSwitchWindow::prepare()
{
    platform::ApplyWindowSkin(this, 画板1, platform::SilverSkin);
    组合框1->addItems(users::UserNames());
    // Index 0 selects the first listed user; with an empty table the box starts empty.
    组合框1->setCurrentIndex(0);
}

void OperatorSwitchWindow::on按钮1Clicked()
{
    using namespace platform;
    switch (m_check.check(组合框1->currentText(), 密码框->text())) {
    case users::UserPasswordCheck::Accepted:
        // The stored name from the check, not the typed text, is announced, and before the window
        // closes.
        emit operatorSwitched(m_check.acceptedName());
        close();
        break;
    case users::UserPasswordCheck::WrongPassword:
        ShowMessage(QStringLiteral("密码错误！请重新输入密码。"), QStringLiteral("警告"), MbOk | MbError);
        密码框->setFocus();
        密码框->clear();
        break;
    case users::UserPasswordCheck::ThirdWrongPassword:
        ShowMessage(QStringLiteral("密码错误三次了，你无权改变操作员。"), QStringLiteral("提示"), MbOk | MbQuestion);
        // After the third wrong password the window closes with nothing switched.
        close();
        break;
    case users::UserPasswordCheck::UnknownName:
        // A name not in the table is ignored, with no message and no count.
        break;
    }
}

OperatorSwitchWindow *OpenOperatorSwitchWindow()
{
    auto *window = new OperatorSwitchWindow;
    window->show();
    return window;
}
