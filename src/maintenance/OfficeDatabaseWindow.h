#pragma once
// The window "办公室数据库": shows which database the program uses, edits the office connection setting, tests
// it (also whether the link is encrypted and the server verified), saves it for the next start, has the database's
// owner set up its tables when the workstations' role may not ("建立数据表"), and moves the single-workstation data
// set into an empty office database.
// An independent window: it has no parent and deletes itself when closed.
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace maintenance {

// Moves the tables of the data folder into the empty office database `conninfo` names, in one transaction.
// `progress` is told the percentage done and answers false to stop; the database then stays as it was. Returns
// the empty text when done, else what went wrong.
using OfficeMigration =
    std::function<QString(const QString &conninfo, const std::function<bool(int percent)> &progress)>;

class OfficeDatabaseWindow : public QWidget {
    Q_OBJECT
public:
    // Without a migration the button for it stays disabled.
    explicit OfficeDatabaseWindow(OfficeMigration migration);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void on按钮1Clicked(); // 测试连接
    void on按钮2Clicked(); // 保存
    void on按钮3Clicked(); // 迁移到办公室数据库
    void on按钮6Clicked(); // 建立数据表
    bool confirmMigration(const QString &conninfo);
    QString migrate(const QString &conninfo);
    void setMigrating(bool migrating);

    OfficeMigration m_migration;
    bool m_migrating = false;
    bool m_cancelled = false;
    QLabel *标签1, *标签2, *标签3;
    QLineEdit *编辑框1;
    QPushButton *按钮1, *按钮2, *按钮3, *按钮4, *按钮5, *按钮6;
    QProgressBar *进度条1;
};

OfficeDatabaseWindow *OpenOfficeDatabaseWindow(OfficeMigration migration);

} // namespace maintenance
