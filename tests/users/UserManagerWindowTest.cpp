// The user management window: its two modes, adding, changing and deleting users with what reaches the user
// table, and the changes seen at once by the real login window and the operator switch.
#include "users/UserManagerWindow.h"

#include "app/MainWindow.h"
#include "app/StatusBar.h"
#include "platform/MessageBoxes.h"
#include "platform/RecordStore.h"
#include "platform/SharedValues.h"
#include "users/OperatorSwitchWindow.h"
#include "users/UserTable.h"
#include "users/UsersTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <memory>

using platform::MbInformation;
using platform::MbOk;
using platform::MbOkCancel;
using platform::RecordStore;

namespace {

const QString kAdmin = QStringLiteral("管理员");
const QString kExists = BoxText(QStringLiteral("用户已经存在？"), QStringLiteral("提示"), MbOk | MbInformation);
const QString kRefused = BoxText(QStringLiteral("修改不成功？"), QStringLiteral("提示"), MbOk | MbInformation);
const QString kSureToDelete =
    BoxText(QStringLiteral("你确认要删除吗？"), QStringLiteral("提示"), MbOkCancel | MbInformation);
const Users kZhangAndLi = {{"张三", "abc"}, {"李四", "def"}};

void Click(QWidget *window, const char *name)
{
    QTest::mouseClick(Find<QWidget>(window, name), Qt::LeftButton);
}

void Choose(QWidget *window, const QString &name)
{
    auto *names = Find<QComboBox>(window, "组合框1");
    names->setCurrentIndex(names->findText(name));
}

void Type(QWidget *window, const char *box, const QString &text)
{
    auto *edit = Find<QLineEdit>(window, box);
    edit->clear();
    TypeText(edit, text);
}

QStringList BoxTexts(QWidget *window, std::initializer_list<const char *> boxes)
{
    QStringList texts;
    for (const char *box : boxes)
        texts << Find<QLineEdit>(window, box)->text();
    return texts;
}

struct ModeLayout {
    int height;
    QString saveCaption;
    int buttonTop;
    bool changeControls; // 组合框1, 标签3, 画板1 and 删除 shown, 编辑框1 hidden
};

// Whether the window shows the layout of one mode, and nothing of the other.
bool ShowsMode(QWidget *window, const ModeLayout &mode)
{
    auto *save = Find<QPushButton>(window, "按钮1");
    auto *exit = Find<QPushButton>(window, "按钮2");
    const bool change = mode.changeControls;
    return window->size() == QSize(380, mode.height) && save->text() == mode.saveCaption &&
           save->geometry() == QRect(34, mode.buttonTop, 80, 32) &&
           exit->geometry() == QRect(255, mode.buttonTop, 80, 32) &&
           Find<QRadioButton>(window, "单选框1")->isChecked() == !change &&
           Find<QRadioButton>(window, "单选框2")->isChecked() == change &&
           Find<QWidget>(window, "编辑框1")->isVisible() == !change &&
           Find<QWidget>(window, "组合框1")->isVisible() == change &&
           Find<QWidget>(window, "标签3")->isVisible() == change &&
           Find<QWidget>(window, "画板1")->isVisible() == change &&
           Find<QWidget>(window, "按钮3")->isVisible() == change;
}

const ModeLayout kAddMode{205, QStringLiteral("保存"), 136, false};
const ModeLayout kChangeMode{288, QStringLiteral("修改"), 224, true};

} // namespace

Q_DECLARE_METATYPE(Users)

class UserManagerWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramTestFixture> m_program;

    void answerOk(qsizetype boxes)
    {
        for (qsizetype i = 0; i < boxes; ++i)
            m_program->messages.answer(platform::AnswerOk);
    }

    static QPointer<UserManagerWindow> openInChangeMode()
    {
        QPointer<UserManagerWindow> window = OpenUserManagerWindow();
        Click(window, "单选框2");
        return window;
    }

    static QList<QWidget *> newWindows(const QList<QWidget *> &before)
    {
        QList<QWidget *> opened;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w) && !w->inherits("QMenu"))
                opened << w;
        return opened;
    }

private slots:
    void init()
    {
        m_program = std::make_unique<ProgramTestFixture>();
        platform::ProgramTitle = platform::kProgramTitleText;
        platform::OperatorName = kAdmin;
        WriteCompleteCompanyFile();
    }

    void cleanup()
    {
        CloseAllWindows();
        QVERIFY2(m_program->allScriptedAnswersUsed(), "a scripted answer was never asked for");
        QVERIFY(m_program->end.codes.isEmpty());
        m_program.reset();
    }

    void modes()
    {
        AddUsers(kZhangAndLi);
        QPointer<UserManagerWindow> window = OpenUserManagerWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("用户管理窗口"));
        QCOMPARE(window->pos(), QPoint(50, 50));
        QVERIFY(!(window->windowFlags() & Qt::FramelessWindowHint)); // the platform's frame, no skin
        QVERIFY(!Find<QWidget>(window, "skinCaption"));
        QVERIFY(!Find<QLabel>(window, "图片框1")->pixmap().isNull());
        for (const char *box : {"编辑框2", "编辑框5", "编辑框6"})
            QCOMPARE(Find<QLineEdit>(window, box)->echoMode(), QLineEdit::Password);
        QVERIFY(!Find<QComboBox>(window, "组合框1")->isEditable());
        QVERIFY(RecordStore::instance().IsOpen(users::TablePath()));

        QVERIFY(ShowsMode(window, kAddMode));
        Click(window, "单选框2");
        QVERIFY(ShowsMode(window, kChangeMode));
        Click(window, "单选框1");
        QVERIFY(ShowsMode(window, kAddMode));
        Click(window, "单选框2");
        Click(window, "单选框2");
        QVERIFY(ShowsMode(window, kChangeMode));

        Click(window, "按钮2"); // 退出
        QTRY_VERIFY(!window);
        QVERIFY(!RecordStore::instance().IsOpen(users::TablePath()));
    }

    // Every switch to change mode lists the users of the table anew, each once, none chosen.
    void changeModeListsEachUserOnce()
    {
        AddUsers(kZhangAndLi);
        QPointer<UserManagerWindow> window = openInChangeMode();
        auto *names = Find<QComboBox>(window, "组合框1");
        QCOMPARE(ItemTexts(names), (QStringList{"张三", "李四"}));
        QCOMPARE(names->currentText(), QString());

        Click(window, "单选框2");
        QCOMPARE(ItemTexts(names), (QStringList{"张三", "李四"}));
        Click(window, "单选框1");
        Type(window, "编辑框1", "王五");
        Type(window, "编辑框2", "ghi");
        Click(window, "按钮1");
        Click(window, "单选框2");
        QCOMPARE(ItemTexts(names), (QStringList{"张三", "李四", "王五"}));
    }

    void add_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("namesAfter");

        const QStringList unchanged = {"张三", "李 四"};
        QTest::newRow("a new user") << "王五"
                                    << "ghi" << QStringList() << unchanged + QStringList{"王五"};
        QTest::newRow("spaces kept in the name, removed from the password")
            << "王 五"
            << " g h i " << QStringList() << unchanged + QStringList{"王 五"};
        QTest::newRow("a user named like the administrator")
            << kAdmin << "ghi" << QStringList() << unchanged + QStringList{kAdmin};
        QTest::newRow("empty name") << ""
                                    << "ghi" << QStringList() << unchanged;
        QTest::newRow("empty password") << "王五"
                                        << "" << QStringList() << unchanged;
        QTest::newRow("existing name") << "张三"
                                       << "ghi" << QStringList{kExists} << unchanged;
        QTest::newRow("existing name typed without its space") << "李四"
                                                               << "ghi" << QStringList{kExists} << unchanged;
        QTest::newRow("existing name typed with a space") << "张 三"
                                                          << "ghi" << QStringList{kExists} << unchanged;
    }

    void add()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, namesAfter);
        AddUsers({{"张三", "abc"}, {"李 四", "def"}});
        const auto before = StoredUsers();
        answerOk(messages.size());

        QPointer<UserManagerWindow> window = OpenUserManagerWindow();
        Type(window, "编辑框1", name);
        Type(window, "编辑框2", password);
        Click(window, "按钮1");

        QCOMPARE(ShownTexts(m_program->messages), messages);
        QCOMPARE(StoredNames(), namesAfter);
        QCOMPARE(StoredUsers().mid(0, 2), before); // the users there are left alone
        if (namesAfter.size() > before.size()) {
            QVERIFY(StoredPasswordOpens(name, password));
            QVERIFY(!StoredUsers().last().second.contains(QString(password).remove(' ')));
            QCOMPARE(BoxTexts(window, {"编辑框1", "编辑框2"}), (QStringList{"", ""}));
            QCOMPARE(window->focusWidget(), Find<QWidget>(window, "编辑框1"));
        } else {
            QCOMPARE(BoxTexts(window, {"编辑框1", "编辑框2"}), (QStringList{name, password}));
        }
    }

    void change_data()
    {
        QTest::addColumn<QString>("name");          // chosen from the list; empty: none chosen
        QTest::addColumn<QStringList>("passwords"); // old, new, new again
        QTest::addColumn<bool>("goneMeanwhile");    // the user deleted behind the window's back
        QTest::addColumn<bool>("changed");

        QTest::newRow("changed") << "张三" << QStringList{"abc", "xyz", "xyz"} << false << true;
        QTest::newRow("spaces: old compared without, new stored without")
            << "李 四" << QStringList{" d e f", "x y z", "x y z"} << false << true;
        QTest::newRow("old password empty") << "张三" << QStringList{"", "xyz", "xyz"} << false << false;
        QTest::newRow("new password empty") << "张三" << QStringList{"abc", "", "xyz"} << false << false;
        QTest::newRow("repetition empty") << "张三" << QStringList{"abc", "xyz", ""} << false << false;
        QTest::newRow("old password wrong") << "张三" << QStringList{"def", "xyz", "xyz"} << false << false;
        QTest::newRow("repetition differs") << "张三" << QStringList{"abc", "xyz", "xyZ"} << false << false;
        QTest::newRow("no name chosen") << "" << QStringList{"abc", "xyz", "xyz"} << false << false;
        QTest::newRow("user no longer in the table") << "张三" << QStringList{"abc", "xyz", "xyz"} << true << false;
    }

    void change()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, passwords);
        QFETCH(bool, goneMeanwhile);
        QFETCH(bool, changed);
        AddUsers({{"张三", "abc"}, {"李 四", "def"}});
        QPointer<UserManagerWindow> window = openInChangeMode();
        Choose(window, name);
        if (goneMeanwhile) { // another window deleted the user after the list was filled
            RecordStore::instance().SelectTable(users::TablePath());
            RecordStore::instance().GoTo(1);
            RecordStore::instance().DeleteRecord();
            RecordStore::instance().PurgeDeleted();
        }
        const auto before = StoredUsers();
        Type(window, "编辑框2", passwords[0]);
        Type(window, "编辑框6", passwords[1]);
        Type(window, "编辑框5", passwords[2]);
        if (!changed)
            answerOk(1);
        Click(window, "按钮1");

        const QStringList boxes = BoxTexts(window, {"编辑框2", "编辑框6", "编辑框5"});
        const QString shown = Find<QComboBox>(window, "组合框1")->currentText();
        if (!changed) {
            QCOMPARE(ShownTexts(m_program->messages), QStringList{kRefused});
            QCOMPARE(StoredUsers(), before); // nothing written
            QCOMPARE(boxes, passwords);
            QCOMPARE(shown, name);
            return;
        }
        QVERIFY(m_program->messages.shown.isEmpty());
        QCOMPARE(StoredNames(), (QStringList{"张三", "李 四"}));
        QVERIFY(StoredPasswordOpens(name, passwords[1]));
        QVERIFY(!StoredPasswordOpens(name, passwords[0]));
        for (int user = 0; user < 2; ++user)
            if (before[user].first != name)
                QCOMPARE(StoredUsers()[user], before[user]);
        QCOMPARE(boxes, (QStringList{"", "", ""}));
        QCOMPARE(shown, QString());
        QCOMPARE(window->focusWidget(), Find<QWidget>(window, "组合框1"));
    }

    void remove_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer"); // -1: no question expected
        QTest::addColumn<QStringList>("namesAfter");
        QTest::addColumn<QStringList>("listAfter");

        const QStringList all = {"张三", "李四", "王五"};
        QTest::newRow("OK deletes") << "李四" << int(platform::AnswerOk) << QStringList{"张三", "王五"}
                                    << QStringList{"张三", "王五"};
        QTest::newRow("Cancel keeps") << "李四" << int(platform::AnswerCancel) << all << all;
        QTest::newRow("no name chosen") << "" << -1 << all << all;
    }

    void remove()
    {
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(QStringList, namesAfter);
        QFETCH(QStringList, listAfter);
        AddUsers(kZhangAndLi + Users{{"王五", "ghi"}});
        QPointer<UserManagerWindow> window = openInChangeMode();
        Choose(window, name);
        if (answer >= 0)
            m_program->messages.answer(answer);
        Click(window, "按钮3");

        QCOMPARE(ShownTexts(m_program->messages), answer >= 0 ? QStringList{kSureToDelete} : QStringList());
        QCOMPARE(StoredNames(), namesAfter);
        auto *names = Find<QComboBox>(window, "组合框1");
        QCOMPARE(ItemTexts(names), listAfter);
        QCOMPARE(names->currentText(), answer == platform::AnswerOk ? QString() : name);
    }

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
        QCOMPARE(ItemTexts(Find<QComboBox>(window, "组合框1")), (QStringList{"张三", "李四"}));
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
        QCOMPARE(ItemTexts(Find<QComboBox>(window, "组合框1")), (QStringList{"张三", "李 四"}));
        Choose(window, "李 四");
        Type(window, "编辑框2", "def");
        Type(window, "编辑框6", "ghi");
        Type(window, "编辑框5", "ghi");
        Click(window, "按钮1");
        QVERIFY(m_program->messages.shown.isEmpty());

        QPointer<OperatorSwitchWindow> takeOver = OpenOperatorSwitchWindow();
        QSignalSpy switched(takeOver.data(), &OperatorSwitchWindow::operatorSwitched);
        Find<QComboBox>(takeOver, "组合框1")->setCurrentIndex(1);
        Type(takeOver, "密码框", "ghi");
        Click(takeOver, "按钮1");
        QCOMPARE(switched.size(), 1);
        QCOMPARE(switched.first().first().toString(), QStringLiteral("李 四"));
    }
};

QTEST_MAIN(UserManagerWindowTest)
#include "UserManagerWindowTest.moc"
