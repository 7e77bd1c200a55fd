#include "app/MainWindow.h"

#include "app/SharedValues.h"

MainWindow::MainWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tallyfern管理系统V2.10版"));
    resize(800, 599);
    move(50, 50);
    setWindowTitle(shared::ProgramTitle);
}

MainWindow *OpenMainWindow()
{
    auto *window = new MainWindow;
    window->show();
    return window;
}
