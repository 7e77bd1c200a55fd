#pragma once
// The login window: offers the users of the user table and the administrator, greets by the hour and lets
// the operator in after the password check. Leaving it without a successful check ends the program.
#include "users/LoginCheck.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace platform {
class DrawingBoard;
}

// What preparing the data folder found: what the operator must be told (empty when all is in order), and
// whether the tables are there to work with. Without them the program cannot run.
struct DataFolderState {
    QString message;
    bool ready = true;
};

// What the program around the login does for it: prepare the data folder when the window is created and open
// the program's main window after a successful check.
struct LoginHooks {
    std::function<DataFolderState()> prepareDataFolder;
    std::function<void()> openMainWindow;
};

class LoginWindow : public QWidget {
    Q_OBJECT
public:
    explicit LoginWindow(LoginHooks hooks = {});

protected:
    void closeEvent(QCloseEvent *event) override;

private: // handlers, connected in the constructor
    void on登录按钮Clicked();
    void on按钮2Clicked();

private:
    void createControls();
    void prepare();
    void fillUserNames();
    void handOver(const QString &name);

    QLabel *透明标签4;
    QLabel *透明标签5;
    platform::DrawingBoard *画板1;
    QLabel *透明标签7;
    QComboBox *组合框1;
    QPushButton *登录按钮;
    QLabel *透明标签8;
    QLineEdit *密码框;
    QPushButton *按钮2;
    platform::DrawingBoard *画板2;
    platform::DrawingBoard *画板3;
    QLabel *透明标签2;

    LoginHooks m_hooks;
    std::unique_ptr<LoginCheck> m_check;
    bool m_loggedIn = false;
};
