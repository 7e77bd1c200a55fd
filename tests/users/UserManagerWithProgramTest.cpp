// The user management window with the rest of the program: its changes seen at once by the real login window
// and the operator switch, opened from the main window's menu and toolbar, sharing the user table with the
// operator switch, and working on a user table kept from before.
#include "UserManagerFixture.h"
#include "app/MainWindow.h"
#include "app/StatusBar.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/SharedValues.h"
#include "platform/widgets/MessageBoxes.h"
#include "users/OperatorSwitchWindow.h"
#include "users/UserTable.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

using platform::RecordStore;

class UserManagerWithProgramTest : public UserManagerFixture {
    Q_OBJECT

    static QList<QWidget *> newWindows(const QList<QWidget *> &before)
    {
        QList<QWidget *> opened;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w) && !w->inherits("QMenu"))
                opened << w;
        return opened;
    }

private slots:
    // A colleague added, given a new password, taking over with the operator switch and deleted again, seen
    // each time by the next login.
    void changesReachTheNextLogin()
    {
        QCOMPARE(LogIn(kAdmin, "40517"), QStringList{kAdmin});
        QPointer<UserManagerWindow> window = OpenUserManagerWindow();
        Type(window, "编辑框1", "王五");
        Type(window, "编辑框2", "pw 1");
        Click(window, "按钮1");
        platform::OperatorName.clear();
        QCOMPARE(LogIn("王五", "pw1"), (QStringList{"王五", kAdmin}));
        QCOMPARE(platform::OperatorName, QStringLiteral("王五"));

        Click(window, "单选框2");
        Choose(window, "王五");
        Type(window, "编辑框2", "pw1");
        Type(window, "编辑框6", "pw2");
        Type(window, "编辑框5", "pw2");
        Click(window, "按钮1");
        platform::OperatorName.clear();
        answerOk(1);
        LogIn("王五", "pw1");
        QCOMPARE(ShownTexts(m_program->messages),
                 QStringList{BoxText(QStringLiteral("密码错误！请重新输入密码。"), QStringLiteral("警告"),
                                     platform::MbOk | platform::MbError)});
        QVERIFY(platform::OperatorName.isEmpty());
        LogIn("王五", "pw2");
        QCOMPARE(platform::OperatorName, QStringLiteral("王五"));

        QPointer<OperatorSwitchWindow> takeOver = OpenOperatorSwitchWindow();
        QSignalSpy switched(takeOver.data(), &OperatorSwitchWindow::operatorSwitched);
        Type(takeOver, "密码框", "pw2");
        Click(takeOver, "按钮1");
        QCOMPARE(switched.size(), 1);
        QCOMPARE(switched.first().first().toString(), QStringLiteral("王五"));

        Choose(window, "王五");
        m_program->messages.answer(platform::AnswerOk);
        Click(window, "按钮3");
        QCOMPARE(LogIn(kAdmin, "40517"), QStringList{kAdmin}); // the only user gone
    }

    // From the main window's menu (which names the operation) and its toolbar button (which does not), not
    // modal; deleting the operator now working leaves the operator as it is.
    void openedFromTheMainWindow()
    {
        AddUsers(kZhangAndLi);
        platform::OperatorName = QStringLiteral("张三");
        MainWindow *main = OpenMainWindow();
        const StatusBar *status = Child<StatusBar>(main, "状态条1");

        QList<QWidget *> before = QApplication::topLevelWidgets();
        main->findChild<QAction *>(QStringLiteral("&Y.用户管理"))->trigger();
        QList<QWidget *> opened = newWindows(before);
        QCOMPARE(opened.size(), 1);
        QPointer<UserManagerWindow> window = qobject_cast<UserManagerWindow *>(opened[0]);
        QVERIFY(window);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(status->partText(3), QStringLiteral("启动了用户管理项"));

        Click(window, "单选框2");
        Choose(window, "张三");
        m_program->messages.answer(platform::AnswerOk);
        Click(window, "按钮3");
        QCOMPARE(StoredNames(), QStringList{"李四"});
        QCOMPARE(platform::OperatorName, QStringLiteral("张三"));
        QCOMPARE(status->partText(1), QStringLiteral("张三"));

        status = Child<StatusBar>(main, "状态条1");
        main->setOperationText(QStringLiteral("启动了关于"));
        before = QApplication::topLevelWidgets();
        auto *bar = main->findChild<QToolBar *>(QStringLiteral("工具条1"));
        QAction *button = bar->actions().at(1);
        QCOMPARE(button->toolTip(), QStringLiteral("新增用户"));
        QTest::mouseClick(bar->widgetForAction(button), Qt::LeftButton);
        opened = newWindows(before);
        QCOMPARE(opened.size(), 1);
        QVERIFY(qobject_cast<UserManagerWindow *>(opened[0]));
        QCOMPARE(status->partText(3), QStringLiteral("启动了关于"));
    }

    // Two windows hold the user table: closing one leaves it open for the other, closing both closes it.
    void userTableOpenWhileAWindowIsOpen()
    {
        AddUsers(kZhangAndLi);
        auto &store = RecordStore::instance();
        QPointer<OperatorSwitchWindow> takeOver = OpenOperatorSwitchWindow();
        QPointer<UserManagerWindow> window = OpenUserManagerWindow();
        QVERIFY(store.IsOpen(users::TablePath()));
        takeOver->close();
        QTRY_VERIFY(!takeOver);
        QVERIFY(store.IsOpen(users::TablePath()));
        Click(window, "单选框2");
        QCOMPARE(ItemTexts(Child<QComboBox>(window, "组合框1")), (QStringList{"张三", "李四"}));
        window->close();
        QTRY_VERIFY(!window);
        QVERIFY(!store.IsOpen(users::TablePath()));
    }

    // A user table kept from before these windows existed: its users log in, are listed, change their
    // password and switch in.
    void earlierUserTableKeepsWorking()
    {
        QVERIFY(QFile::remove(users::TablePath()));
        QVERIFY(QFile::copy(TALLYFERN_FIXTURES "/users/yhb.edb", users::TablePath()));
        QFile::setPermissions(users::TablePath(), QFile::ReadOwner | QFile::WriteOwner);

        QCOMPARE(LogIn("张三", "abc"), (QStringList{"张三", "李 四", kAdmin}));
        QCOMPARE(platform::OperatorName, QStringLiteral("张三"));

        QPointer<UserManagerWindow> window = openInChangeMode();
        QCOMPARE(ItemTexts(Child<QComboBox>(window, "组合框1")), (QStringList{"张三", "李 四"}));
        Choose(window, "李 四");
        Type(window, "编辑框2", "def");
        Type(window, "编辑框6", "ghi");
        Type(window, "编辑框5", "ghi");
        Click(window, "按钮1");
        QVERIFY(m_program->messages.shown.isEmpty());

        QPointer<OperatorSwitchWindow> takeOver = OpenOperatorSwitchWindow();
        QSignalSpy switched(takeOver.data(), &OperatorSwitchWindow::operatorSwitched);
        Child<QComboBox>(takeOver, "组合框1")->setCurrentIndex(1);
        Type(takeOver, "密码框", "ghi");
        Click(takeOver, "按钮1");
        QCOMPARE(switched.size(), 1);
        QCOMPARE(switched.first().first().toString(), QStringLiteral("李 四"));
    }
};

QTEST_MAIN(UserManagerWithProgramTest)
#include "UserManagerWithProgramTest.moc"
