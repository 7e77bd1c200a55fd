// The operator switch: the check with its count of wrong passwords, the names it offers, the window's dress,
// and the new operator reaching the main window's status bar and tray hint.
#include "users/OperatorSwitchWindow.h"

#include "app/MainWindow.h"
#include "app/StatusBar.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/SharedValues.h"
#include "platform/widgets/MessageBoxes.h"
#include "users/UserTable.h"
#include "users/UsersTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <memory>

using platform::MbError;
using platform::MbOk;
using platform::MbQuestion;
using platform::RecordStore;

namespace {

// The third mistake here only closes the switch window, and cleanup checks that no end code was
// recorded.
const QString kWrong = BoxText(QStringLiteral("密码错误！请重新输入密码。"), QStringLiteral("警告"), MbOk | MbError);
const QString kThird =
    BoxText(QStringLiteral("密码错误三次了，你无权改变操作员。"), QStringLiteral("提示"), MbOk | MbQuestion);
const Users kZhangAndLi = {{"张三", "abc"}, {"李四", "def"}};

// Clears both boxes before typing, then confirms with Enter in the password box or by clicking
// 按钮1.
void Try(QWidget *window, const Attempt &attempt, bool pressEnter)
{
    auto *names = Child<QComboBox>(window, "组合框1");
    auto *password = Child<QLineEdit>(window, "密码框");
    names->clearEditText();
    TypeText(names, attempt.name);
    password->clear();
    TypeText(password, attempt.password);
    if (pressEnter)
        QTest::keyClick(password, Qt::Key_Return);
    else
        QTest::mouseClick(Child<QPushButton>(window, "按钮1"), Qt::LeftButton);
}

} // namespace

Q_DECLARE_METATYPE(Attempts)
Q_DECLARE_METATYPE(Users)

class OperatorSwitchWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramTestFixture> m_program;

    // One scripted OK for each expected box. Cleanup fails on any answer left over.
    void answerOk(int boxes)
    {
        for (int i = 0; i < boxes; ++i)
            m_program->messages.answer(platform::AnswerOk);
    }

    // The users table is closed after the main window opens, as a login leaves it, so the switch
    // window must open the table itself.
    MainWindow *openMainWindow()
    {
        WriteCompleteCompanyFile();
        MainWindow *main = OpenMainWindow();
        RecordStore::instance().CloseTable(users::TablePath()); // as the login leaves it
        return main;
    }

    // Searches the top-level widgets because the menu action opens the window without returning
    // it.
    static OperatorSwitchWindow *openedSwitchWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<OperatorSwitchWindow *>(w); window && window->isVisible())
                return window;
        return nullptr;
    }

private slots:
    void init()
    {
        m_program = std::make_unique<ProgramTestFixture>();
        // Starts as if the administrator had logged in, so the checks can see whether the switch
        // changes it.
        platform::OperatorName = kAdmin;
    }

    void cleanup()
    {
        CloseAllWindows();
        QVERIFY2(m_program->allScriptedAnswersUsed(), "a scripted answer was never asked for");
        // A switch never ends the program, even after three wrong passwords.
        QVERIFY(m_program->end.codes.isEmpty());
        m_program.reset();
    }

    void check_data()
    {
        QTest::addColumn<Users>("users");
        QTest::addColumn<Attempts>("attempts");
        QTest::addColumn<bool>("pressEnter");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("switchedTo"); // empty: nobody switched in
        // Whether the window is expected to have closed by the end of the attempts.
        QTest::addColumn<bool>("closed");

        QTest::newRow("right password, button")
            << kZhangAndLi << Attempts{{"李四", "def"}} << false << QStringList() << "李四" << true;
        QTest::newRow("right password, Enter")
            << kZhangAndLi << Attempts{{"张三", "abc"}} << true << QStringList() << "张三" << true;
        QTest::newRow("two wrong, then right")
            << kZhangAndLi << Attempts{{"张三", "x"}, {"张三", "def"}, {"张三", "abc"}} << true
            << QStringList{kWrong, kWrong} << "张三" << true;
        // Three wrong passwords close the window with kThird and emit no switch.
        QTest::newRow("three wrong close the window")
            << kZhangAndLi << Attempts{{"张三", "x"}, {"张三", "y"}, {"张三", "z"}} << false
            << QStringList{kWrong, kWrong, kThird} << "" << true;
        QTest::newRow("wrong passwords of different users count together")
            << kZhangAndLi << Attempts{{"张三", "def"}, {"李四", "abc"}, {"张三", "x"}} << true
            << QStringList{kWrong, kWrong, kThird} << "" << true;
        // The administrator is not in the list and cannot switch in: no box is shown, nothing is
        // counted and the window stays open.
        QTest::newRow("the administrator cannot switch in")
            << kZhangAndLi << Attempts{{kAdmin, "40517"}, {kAdmin, "40517"}, {kAdmin, "40517"}} << false
            << QStringList() << "" << false;
        // A table user named like the administrator is checked against the table, so the default
        // administrator password counts as wrong.
        QTest::newRow("a listed user named like the administrator switches in with the table's password")
            << Users{{kAdmin, "u1"}} << Attempts{{kAdmin, "40517"}, {kAdmin, "u1"}} << false << QStringList{kWrong}
            << kAdmin << true;
        // With no users, every check does nothing and shows nothing, whatever is typed.
        QTest::newRow("empty user table: every check does nothing")
            << Users() << Attempts{{"张三", "abc"}, {"", ""}, {kAdmin, "40517"}} << true << QStringList() << ""
            << false;
        // Unknown names neither show a box nor count, so a right password afterwards still
        // switches.
        QTest::newRow("unknown name: no message, not counted")
            << kZhangAndLi << Attempts{{"王五", "abc"}, {"王五", "x"}, {"王五", "y"}, {"张三", "abc"}} << false
            << QStringList() << "张三" << true;
        // The name announced is the stored record's name, not the typed text, unlike the login
        // window, which records what was typed.
        QTest::newRow("spaces typed: the stored name switches in")
            << kZhangAndLi << Attempts{{"张 三", " a b c "}} << false << QStringList() << "张三" << true;
        QTest::newRow("spaces stored: the stored name switches in")
            << Users{{"李 四", "d e f"}} << Attempts{{"李四", "def"}} << true << QStringList() << "李 四" << true;
        QTest::newRow("full-width space typed: the stored name switches in")
            << kZhangAndLi << Attempts{{"张\u3000三", "abc"}} << false << QStringList() << "张三" << true;
        QTest::newRow("an empty name box is no user named by spaces")
            << Users{{"   ", "abc"}} << Attempts{{"", "abc"}} << false << QStringList() << "" << false;
        // Spaces ignored, both records match, but only the first, with "aaa", is checked.
        QTest::newRow("the first record with the name decides")
            << Users{{"张三", "aaa"}, {"张 三", "bbb"}} << Attempts{{"张 三", "bbb"}} << false << QStringList{kWrong}
            << "" << false;
    }

    // Once a window closes, the remaining attempts are skipped, as the window and isVisible guard
    // shows.
    void check()
    {
        QFETCH(Users, users);
        QFETCH(Attempts, attempts);
        QFETCH(bool, pressEnter);
        QFETCH(QStringList, messages);
        QFETCH(QString, switchedTo);
        QFETCH(bool, closed);
        AddUsers(users);
        answerOk(messages.size());

        QPointer<OperatorSwitchWindow> window = OpenOperatorSwitchWindow();
        // The first argument of the signal is the name switched in, compared below.
        QSignalSpy switched(window.data(), &OperatorSwitchWindow::operatorSwitched);
        for (const Attempt &attempt : attempts)
            if (window && window->isVisible())
                Try(window, attempt, pressEnter);

        QCOMPARE(ShownTexts(m_program->messages), messages);
        QCOMPARE(switched.size(), switchedTo.isEmpty() ? 0 : 1);
        if (!switchedTo.isEmpty())
            QCOMPARE(switched.first().first().toString(), switchedTo);
        // Without a main window nothing records the switch, so the operator stays the
        // administrator.
        QCOMPARE(platform::OperatorName, kAdmin); // the window announces; the main window records
        if (closed) {
            QTRY_VERIFY(!window);
            // A window that closes also closes the users table it opened.
            QVERIFY(!RecordStore::instance().IsOpen(users::TablePath()));
        } else {
            QVERIFY(window->isVisible());
            QVERIFY(RecordStore::instance().IsOpen(users::TablePath()));
            // After a user's wrong password the box is emptied and regains the focus.
            if (!messages.isEmpty()) { // after a wrong password: cleared, the focus in it
                QVERIFY(Child<QLineEdit>(window, "密码框")->text().isEmpty());
                QCOMPARE(window->focusWidget(), Child<QLineEdit>(window, "密码框"));
            }
        }
    }

    void offersTheUsersOfTheTable_data()
    {
        QTest::addColumn<Users>("users");
        QTest::newRow("empty user table") << Users();
        QTest::newRow("users in the order added") << Users{{"王五", "1"}, {"张三", "2"}, {"李 四", "3"}};
    }

    void offersTheUsersOfTheTable()
    {
        QFETCH(Users, users);
        AddUsers(users);
        QStringList names;
        for (const auto &user : users)
            names << user.first;

        QPointer<OperatorSwitchWindow> window = OpenOperatorSwitchWindow();
        auto *box = Child<QComboBox>(window, "组合框1");
        // Only the table's users are listed, so an empty table gives an empty list and an empty
        // current text.
        QCOMPARE(ItemTexts(box), names); // never the administrator
        QCOMPARE(box->currentText(), names.value(0));
        QVERIFY(box->isEditable());
        QCOMPARE(Child<QLineEdit>(window, "密码框")->echoMode(), QLineEdit::Password);

        QCOMPARE(window->windowTitle(), QString());
        // A frameless window at 50,50 sized 380 by 250, drawn with its own caption widget.
        QCOMPARE(window->pos(), QPoint(50, 50));
        QCOMPARE(window->size(), QSize(380, 250));
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(Child<QWidget>(window, "skinCaption"));
        QVERIFY(!Child<QWidget>(window, "skinIconBox")->isVisible()); // "◆" in place of an icon

        QSignalSpy switched(window.data(), &OperatorSwitchWindow::operatorSwitched);
        // Giving up closes the window without any switch and closes the users table.
        QTest::mouseClick(Child<QPushButton>(window, "按钮2"), Qt::LeftButton); // 放弃
        QTRY_VERIFY(!window);
        QVERIFY(switched.isEmpty());
        QVERIFY(!RecordStore::instance().IsOpen(users::TablePath()));
    }

    // From the main window's menu, not modal; the count starts afresh at each opening, and a switch shows the
    // new operator at once.
    void switchesTheMainWindowsOperator()
    {
        AddUsers(kZhangAndLi);
        MainWindow *main = openMainWindow();
        QAction *menuItem = main->findChild<QAction *>(QStringLiteral("&D.登录"));
        const StatusBar *status = Child<StatusBar>(main, "状态条1");
        QCOMPARE(status->partText(1), kAdmin);

        // Three boxes for the first opening and two for the second: the second opening starts its
        // count afresh, so its two mistakes stay short of kThird.
        answerOk(5);
        menuItem->trigger();
        QPointer<OperatorSwitchWindow> first = openedSwitchWindow();
        QVERIFY(first);
        // The switch window is not modal, so the main window stays usable beside it.
        QVERIFY(!QApplication::activeModalWidget());
        for (const char *wrong : {"x", "y", "z"})
            Try(first, {"张三", wrong}, false);
        QTRY_VERIFY(!first);
        QCOMPARE(status->partText(1), kAdmin);
        QCOMPARE(platform::OperatorName, kAdmin);

        menuItem->trigger();
        QPointer<OperatorSwitchWindow> second = openedSwitchWindow();
        QVERIFY(second);
        // Spaces typed still match "张三", and the status bar shows the stored name without them.
        Try(second, {"张 三", "x"}, false);
        Try(second, {"张 三", "y"}, true);
        Try(second, {"张 三", "abc"}, true);
        QCOMPARE(ShownTexts(m_program->messages), (QStringList{kWrong, kWrong, kThird, kWrong, kWrong}));
        QTRY_VERIFY(!second);
        QCOMPARE(platform::OperatorName, QStringLiteral("张三"));
        QCOMPARE(status->partText(1), QStringLiteral("张三"));

        main->hideToTray();
        // The tray checks run only when hiding made a tray icon.
        if (auto *tray = main->findChild<QSystemTrayIcon *>()) {
            QCOMPARE(tray->toolTip(), QStringLiteral("TallyfernV1.02Beat版  当前操作员：张三"));
            // Switching while the tray icon is up changes its hint at once.
            menuItem->trigger();
            Try(openedSwitchWindow(), {"李四", "def"}, false);
            QCOMPARE(tray->toolTip(), QStringLiteral("TallyfernV1.02Beat版  当前操作员：李四"));
        }
        delete main; // before the tray icon's own window, which the clean-up would delete first
    }

    // The switch window outlives the main window that opened it when a restore takes that window away and
    // makes it anew; the switch then reaches the main window of that moment.
    void switchReachesTheMainWindowMadeAnew()
    {
        AddUsers(kZhangAndLi);
        QPointer<MainWindow> first = openMainWindow();
        first->findChild<QAction *>(QStringLiteral("&D.登录"))->trigger();
        QPointer<OperatorSwitchWindow> window = openedSwitchWindow();
        QVERIFY(window);

        bool restoreClosed = false;
        first->findChild<QAction *>(QStringLiteral("&F.数据恢复"))->trigger();
        // Posted so that it fires once the restore window is running, closes it with 按钮3, and lets
        // the test go on.
        QTimer::singleShot(0, this, [&] { // runs inside the restore window's own event loop
            if (QWidget *restore = QApplication::activeModalWidget())
                QTest::mouseClick(Child<QPushButton>(restore, "按钮3"), Qt::LeftButton); // 退出
            restoreClosed = true;
        });
        QTRY_VERIFY(restoreClosed);
        // The old main window is destroyed and a new current one is shown, while the switch window
        // lives on.
        QTRY_VERIFY(!first && MainWindow::current() && MainWindow::current()->isVisible());
        QVERIFY(window);

        // The switch must reach MainWindow::current(), the new window, since the one that opened
        // it is gone.
        Try(window, {"李四", "def"}, false);
        QTRY_VERIFY(!window);
        QCOMPARE(platform::OperatorName, QStringLiteral("李四"));
        QCOMPARE(Child<StatusBar>(MainWindow::current(), "状态条1")->partText(1), QStringLiteral("李四"));
    }
};

// Creates the application and runs each private slot between init and cleanup.
QTEST_MAIN(OperatorSwitchWindowTest)
#include "OperatorSwitchWindowTest.moc"
