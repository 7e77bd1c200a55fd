#pragma once
// The user management window (用户管理窗口): adds users, changes a user's password and deletes users. Two
// modes, chosen with the radio buttons: in add mode the name is typed and the window is short; in change mode
// the name is chosen from the users of the table, the old password is asked and the panel 画板1 takes the new
// password twice, the window grows and "删除" comes into view.
//
// An independent window with the platform's frame: no parent, deleted when closed. The user table is open
// while it is open; every change is written at once, so the next login and operator switch see it. A change or
// delete writes only while the user is stored as it was when the list was read; otherwise the operator is told
// and the list is read anew.
#include "users/UserRecords.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace platform {
class DrawingBoard;
}

class UserManagerWindow : public QWidget {
    Q_OBJECT
public:
    UserManagerWindow();

private: // handlers, connected in the constructor
    void on单选框1Clicked();
    void on单选框2Clicked();
    void on按钮1Clicked();
    void on按钮3Clicked();

private:
    void createControls();
    void createChangePanel();
    void connectHandlers();
    void addUser();
    void changePassword();
    void placeButtons(int top);
    void listUsers();
    users::LoadedUser chosenUser() const;
    void showWriteRefused(users::WriteOutcome outcome);

    users::UserTableHold m_table;
    bool m_changeMode = false;
    QList<users::ListedUser> m_users; // 组合框1's users as they were read, item by item

    QLabel *图片框1;
    QRadioButton *单选框1;
    QRadioButton *单选框2;
    QLabel *标签1;
    QLineEdit *编辑框1;
    QComboBox *组合框1;
    QLabel *标签2;
    QLabel *标签3;
    QLineEdit *编辑框2;
    platform::DrawingBoard *画板1;
    QLabel *标签6;
    QLineEdit *编辑框6;
    QLabel *标签5;
    QLineEdit *编辑框5;
    QPushButton *按钮1;
    QPushButton *按钮3;
    QPushButton *按钮2;
};

// Opens a new user management window and shows it.
UserManagerWindow *OpenUserManagerWindow();
