// The user management window on its own: its two modes and the list of users in change mode, and adding,
// changing and deleting users with their refusals and what reaches the user table.
#include "UserManagerFixture.h"
#include "platform/store/api/RecordStore.h"
#include "platform/widgets/MessageBoxes.h"
#include "users/UserTable.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using platform::MbInformation;
using platform::MbOk;
using platform::MbOkCancel;
using platform::RecordStore;

namespace {

// Each expected box is compared as one string built by BoxText from its text, title and flags, so
// a change to a box's icon or buttons fails a test just as a change of its words does.
const QString kExists = BoxText(QStringLiteral("用户已经存在？"), QStringLiteral("提示"), MbOk | MbInformation);
const QString kRefused = BoxText(QStringLiteral("修改不成功？"), QStringLiteral("提示"), MbOk | MbInformation);
const QString kSureToDelete =
    BoxText(QStringLiteral("你确认要删除吗？"), QStringLiteral("提示"), MbOkCancel | MbInformation);

// Reads the current text of each named line edit, in the order given, so a whole form can be
// compared with one list.
QStringList BoxTexts(QWidget *window, std::initializer_list<const char *> boxes)
{
    QStringList texts;
    for (const char *box : boxes)
        texts << Child<QLineEdit>(window, box)->text();
    return texts;
}

// The expected layout of one mode; both modes share the window width of 380 and the buttons' x
// positions, 34 for 按钮1 and 255 for 按钮2.
struct ModeLayout {
    int height;
    QString saveCaption;
    int buttonTop;
    bool changeControls; // 组合框1, 标签3, 画板1 and 删除 shown, 编辑框1 hidden
};

// Whether the window shows the layout of one mode, and nothing of the other.
bool ShowsMode(QWidget *window, const ModeLayout &mode)
{
    auto *save = Child<QPushButton>(window, "按钮1");
    auto *exit = Child<QPushButton>(window, "按钮2");
    const bool change = mode.changeControls;
    // Radio buttons and mode-specific controls are checked both ways, so a control left over from
    // the other mode fails the check too.
    return window->size() == QSize(380, mode.height) && save->text() == mode.saveCaption &&
           save->geometry() == QRect(34, mode.buttonTop, 80, 32) &&
           exit->geometry() == QRect(255, mode.buttonTop, 80, 32) &&
           Child<QRadioButton>(window, "单选框1")->isChecked() == !change &&
           Child<QRadioButton>(window, "单选框2")->isChecked() == change &&
           Child<QWidget>(window, "编辑框1")->isVisible() == !change &&
           Child<QWidget>(window, "组合框1")->isVisible() == change &&
           Child<QWidget>(window, "标签3")->isVisible() == change &&
           Child<QWidget>(window, "画板1")->isVisible() == change &&
           Child<QWidget>(window, "按钮3")->isVisible() == change;
}

// Add mode is 205 high with the buttons at y 136; change mode grows to 288 for the list and moves
// the buttons down to 224.
const ModeLayout kAddMode{205, QStringLiteral("保存"), 136, false};
const ModeLayout kChangeMode{288, QStringLiteral("修改"), 224, true};

} // namespace

Q_DECLARE_METATYPE(Users)

class UserManagerWindowTest : public UserManagerFixture {
    Q_OBJECT

private slots:
    // Checks the window's fixed appearance, then that each switch of radio button lays the whole
    // window out in the other mode's layout.
    void modes()
    {
        AddUsers(kZhangAndLi);
        QPointer<UserManagerWindow> window = OpenUserManagerWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("用户管理窗口"));
        QCOMPARE(window->pos(), QPoint(50, 50));
        QVERIFY(!(window->windowFlags() & Qt::FramelessWindowHint)); // the platform's frame, no skin
        QVERIFY(!window->findChild<QWidget *>(QStringLiteral("skinCaption")));
        QVERIFY(!Child<QLabel>(window, "图片框1")->pixmap().isNull());
        for (const char *box : {"编辑框2", "编辑框5", "编辑框6"})
            QCOMPARE(Child<QLineEdit>(window, box)->echoMode(), QLineEdit::Password);
        QVERIFY(!Child<QComboBox>(window, "组合框1")->isEditable());
        // The user table is opened with the window and, as checked after 按钮2, closed with it.
        QVERIFY(RecordStore::instance().IsOpen(users::TablePath()));

        QVERIFY(ShowsMode(window, kAddMode));
        Click(window, "单选框2");
        QVERIFY(ShowsMode(window, kChangeMode));
        Click(window, "单选框1");
        QVERIFY(ShowsMode(window, kAddMode));
        Click(window, "单选框2");
        // A second click on the radio button already chosen must leave change mode as it is.
        Click(window, "单选框2");
        QVERIFY(ShowsMode(window, kChangeMode));

        Click(window, "按钮2"); // 退出
        // QTRY_VERIFY runs the event loop until the QPointer turns null, that is until the window
        // has been destroyed, not only hidden.
        QTRY_VERIFY(!window);
        QVERIFY(!RecordStore::instance().IsOpen(users::TablePath()));
    }

    // Every switch to change mode lists the users of the table anew, each once, none chosen.
    void changeModeListsEachUserOnce()
    {
        AddUsers(kZhangAndLi);
        QPointer<UserManagerWindow> window = openInChangeMode();
        auto *names = Child<QComboBox>(window, "组合框1");
        QCOMPARE(ItemTexts(names), (QStringList{"张三", "李四"}));
        QCOMPARE(names->currentText(), QString());

        // Clicking change mode again re-reads the table; the same two names, not four, show the
        // list is emptied before it is filled.
        Click(window, "单选框2");
        QCOMPARE(ItemTexts(names), (QStringList{"张三", "李四"}));
        Click(window, "单选框1");
        Type(window, "编辑框1", "王五");
        Type(window, "编辑框2", "ghi");
        Click(window, "按钮1");
        // The user added in add mode shows up at the end of the list on the next switch to change
        // mode.
        Click(window, "单选框2");
        QCOMPARE(ItemTexts(names), (QStringList{"张三", "李四", "王五"}));
    }

    void add_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("namesAfter");

        // The second stored user has a space in its name, so the rows below can check that names
        // are compared without spaces: 李四 typed plainly still meets 李 四.
        const QStringList unchanged = {"张三", "李 四"};
        QTest::newRow("a new user") << "王五"
                                    << "ghi" << QStringList() << unchanged + QStringList{"王五"};
        // The name keeps its inner space and is stored as 王 五, while the password's spaces are
        // dropped before it is stored.
        QTest::newRow("spaces kept in the name, removed from the password")
            << "王 五"
            << " g h i " << QStringList() << unchanged + QStringList{"王 五"};
        QTest::newRow("a user named like the administrator")
            << kAdmin << "ghi" << QStringList() << unchanged + QStringList{kAdmin};
        // An empty name or password is refused without any box: nothing is stored and the boxes
        // keep what was typed.
        QTest::newRow("empty name") << ""
                                    << "ghi" << QStringList() << unchanged;
        QTest::newRow("empty password") << "王五"
                                        << "" << QStringList() << unchanged;
        QTest::newRow("existing name") << "张三"
                                       << "ghi" << QStringList{kExists} << unchanged;
        QTest::newRow("existing name typed without its space") << "李四"
                                                               << "ghi" << QStringList{kExists} << unchanged;
        // For example 张 三 loses its space, equals the stored 张三 and gets the 用户已经存在？ box.
        QTest::newRow("existing name typed with a space") << "张 三"
                                                          << "ghi" << QStringList{kExists} << unchanged;
        // A box holding only spaces is empty, and the full-width space of a Chinese input method is a space in
        // a name.
        QTest::newRow("name of spaces") << "   "
                                        << "ghi" << QStringList() << unchanged;
        QTest::newRow("name of full-width spaces") << "\u3000\u3000"
                                                   << "ghi" << QStringList() << unchanged;
        QTest::newRow("password of spaces") << "王五"
                                            << "   " << QStringList() << unchanged;
        QTest::newRow("existing name typed with a full-width space") << "张\u3000三"
                                                                     << "ghi" << QStringList{kExists} << unchanged;
    }

    void add()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, namesAfter);
        // Fresh users for each row; before holds them as stored, password field included, so later
        // comparisons show they were not rewritten.
        AddUsers({{"张三", "abc"}, {"李 四", "def"}});
        const auto before = StoredUsers();
        // One OK is scripted for each box the row expects, since cleanup fails on an answer that
        // was never asked for.
        answerOk(messages.size());

        QPointer<UserManagerWindow> window = OpenUserManagerWindow();
        Type(window, "编辑框1", name);
        Type(window, "编辑框2", password);
        Click(window, "按钮1");

        QCOMPARE(ShownTexts(m_program->messages), messages);
        QCOMPARE(StoredNames(), namesAfter);
        // A new user is only appended: the first two records must still equal the ones read before
        // the click.
        QCOMPARE(StoredUsers().mid(0, 2), before); // the users there are left alone
        if (namesAfter.size() > before.size()) {
            QVERIFY(StoredPasswordOpens(name, password));
            // The stored password field must not hold the typed password, spaces removed, as plain
            // text.
            QVERIFY(!StoredUsers().last().second.contains(QString(password).remove(' ')));
            // After a save both boxes are emptied, focus returns to the name box and one notice
            // names the saved user.
            QCOMPARE(BoxTexts(window, {"编辑框1", "编辑框2"}), (QStringList{"", ""}));
            QCOMPARE(window->focusWidget(), Child<QWidget>(window, "编辑框1"));
            QCOMPARE(m_program->messages.notices, QStringList{QStringLiteral("已保存用户 ") + name});
        } else {
            // A refused add leaves the typed text in the boxes and posts no notice.
            QCOMPARE(BoxTexts(window, {"编辑框1", "编辑框2"}), (QStringList{name, password}));
            QVERIFY(m_program->messages.notices.isEmpty());
        }
    }

    void change_data()
    {
        QTest::addColumn<QString>("name");          // chosen from the list; empty: none chosen
        QTest::addColumn<QStringList>("passwords"); // old, new, new again
        QTest::addColumn<bool>("goneMeanwhile");    // the user deleted behind the window's back
        QTest::addColumn<bool>("changed");

        QTest::newRow("changed") << "张三" << QStringList{"abc", "xyz", "xyz"} << false << true;
        // Old password " d e f" matches the stored "def" once spaces are removed, and the new "x y
        // z" is stored as "xyz".
        QTest::newRow("spaces: old compared without, new stored without")
            << "李 四" << QStringList{" d e f", "x y z", "x y z"} << false << true;
        QTest::newRow("old password empty") << "张三" << QStringList{"", "xyz", "xyz"} << false << false;
        QTest::newRow("new password empty") << "张三" << QStringList{"abc", "", "xyz"} << false << false;
        QTest::newRow("repetition empty") << "张三" << QStringList{"abc", "xyz", ""} << false << false;
        QTest::newRow("old password wrong") << "张三" << QStringList{"def", "xyz", "xyz"} << false << false;
        QTest::newRow("repetition differs") << "张三" << QStringList{"abc", "xyz", "xyZ"} << false << false;
        QTest::newRow("new password of spaces") << "张三" << QStringList{"abc", "   ", "   "} << false << false;
        QTest::newRow("old password of spaces") << "张三" << QStringList{"   ", "xyz", "xyz"} << false << false;
        // Choose with an empty name sets index -1, so nothing is chosen when 按钮1 is clicked.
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
            // Record 1 is 张三, the first user added; deleting and purging it straight through the
            // store removes it while the window still lists it.
            RecordStore::instance().SelectTable(users::TablePath());
            RecordStore::instance().GoTo(1);
            RecordStore::instance().DeleteRecord();
            RecordStore::instance().PurgeDeleted();
        }
        // Read after the deletion, so "nothing written" means the table as the purge left it.
        const auto before = StoredUsers();
        Type(window, "编辑框2", passwords[0]);
        Type(window, "编辑框6", passwords[1]);
        Type(window, "编辑框5", passwords[2]);
        // Every refused row shows exactly one 修改不成功？ box, answered here with OK.
        if (!changed)
            answerOk(1);
        Click(window, "按钮1");

        const QStringList boxes = BoxTexts(window, {"编辑框2", "编辑框6", "编辑框5"});
        const QString shown = Child<QComboBox>(window, "组合框1")->currentText();
        if (!changed) {
            QCOMPARE(ShownTexts(m_program->messages), QStringList{kRefused});
            QCOMPARE(StoredUsers(), before); // nothing written
            // On refusal the three password boxes keep what was typed and the list keeps the
            // chosen name.
            QCOMPARE(boxes, passwords);
            QCOMPARE(shown, name);
            QVERIFY(m_program->messages.notices.isEmpty());
            return;
        }
        QVERIFY(m_program->messages.shown.isEmpty());
        QCOMPARE(StoredNames(), (QStringList{"张三", "李 四"}));
        QVERIFY(StoredPasswordOpens(name, passwords[1]));
        // The old password no longer opens, which shows the stored password was replaced.
        QVERIFY(!StoredPasswordOpens(name, passwords[0]));
        // The user not chosen keeps its record exactly, password field included.
        for (int user = 0; user < 2; ++user)
            if (before[user].first != name)
                QCOMPARE(StoredUsers()[user], before[user]);
        // A change empties all three boxes, clears the choice and puts focus on the list.
        QCOMPARE(boxes, (QStringList{"", "", ""}));
        QCOMPARE(shown, QString());
        QCOMPARE(window->focusWidget(), Child<QWidget>(window, "组合框1"));
        QCOMPARE(m_program->messages.notices, QStringList{QStringLiteral("已修改用户 %1 的密码").arg(name)});
    }

    void remove_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer"); // -1: no question expected
        QTest::addColumn<QStringList>("namesAfter");
        QTest::addColumn<QStringList>("listAfter");

        const QStringList all = {"张三", "李四", "王五"};
        // Only OK deletes: the name leaves both the table and the list, and the other two keep
        // their order.
        QTest::newRow("OK deletes") << "李四" << int(platform::AnswerOk) << QStringList{"张三", "王五"}
                                    << QStringList{"张三", "王五"};
        QTest::newRow("Cancel keeps") << "李四" << int(platform::AnswerCancel) << all << all;
        // With no name chosen, 按钮3 asks nothing and deletes nothing.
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
        // An answer is scripted only when the question is expected, as an unused one fails
        // cleanup.
        if (answer >= 0)
            m_program->messages.answer(answer);
        Click(window, "按钮3");

        QCOMPARE(ShownTexts(m_program->messages), answer >= 0 ? QStringList{kSureToDelete} : QStringList());
        QCOMPARE(StoredNames(), namesAfter);
        auto *names = Child<QComboBox>(window, "组合框1");
        QCOMPARE(ItemTexts(names), listAfter);
        // After a delete the list has no current entry; after Cancel it still shows the name, and
        // with none chosen it stays empty.
        QCOMPARE(names->currentText(), answer == platform::AnswerOk ? QString() : name);
    }
};

// QTEST_MAIN supplies main and creates the application object the widgets need before the slots
// run.
QTEST_MAIN(UserManagerWindowTest)
#include "UserManagerWindowTest.moc"
