#pragma once
// The operator switch: another user of the user table takes over the running program after giving their
// password. The built-in administrator is not offered and cannot switch in here. Three wrong passwords close
// the window; each opening starts the count afresh.
//
// An independent window: no parent, deleted when closed. The user table is open while it is open. On success
// it announces the new operator's stored name with operatorSwitched before it closes; whoever opened it
// records and shows the name.
#include "users/UserChecks.h"
#include "users/UserRecords.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace platform {
class DrawingBoard;
}

class OperatorSwitchWindow : public QWidget {
    Q_OBJECT
public:
    OperatorSwitchWindow();

signals:
    void operatorSwitched(const QString &name);

private: // handlers, connected in the constructor
    void on按钮1Clicked();

private:
    void createControls();
    void prepare();

    users::UserTableHold m_table;
    users::UserPasswordCheck m_check; // this opening's count of wrong passwords

    QLabel *透明标签1;
    QComboBox *组合框1;
    QLabel *透明标签2;
    QLineEdit *密码框;
    QPushButton *按钮1;
    QPushButton *按钮2;
    platform::DrawingBoard *画板1;
};

// Opens a new operator switch window and shows it.
OperatorSwitchWindow *OpenOperatorSwitchWindow();
