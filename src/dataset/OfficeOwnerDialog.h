#pragma once
// The dialog "办公室数据库的所有者": asks for the name and password of the office database's owner when the program's
// tables must be made or upgraded, or the workstations' role given its rights, which only the owner may do. The
// password goes to the server once and is kept nowhere: not in a setting, not in this window after it was used.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace dataset {

class OfficeOwnerDialog : public QDialog {
    Q_OBJECT
public:
    // `task` says what must be done and why; `owner` is the name offered.
    OfficeOwnerDialog(const QString &task, const QString &owner, QWidget *parent = nullptr);
    QString owner() const;
    // The password typed; the box is emptied.
    QString takePassword();

private:
    QLabel *标签1, *标签2, *标签3;
    QLineEdit *编辑框1, *编辑框2;
    QPushButton *按钮1, *按钮2;
};

// Asks for the owner and sets up the office database `conninfo` names (SetUpOfficeDatabase) until it is done (true)
// or the operator presses "取消" (false). A failed attempt is told, and the dialog asks again.
bool SetUpOfficeDatabaseAsOwner(const QString &conninfo, const QString &task, const QString &owner,
                                QWidget *parent = nullptr);

} // namespace dataset
