// The login window checking a name and a password: the administrator against the program's own password, users
// against the user table with spaces ignored, the count of wrong passwords that ends the program, the name
// typed being the name checked, and the administrator password kept as a hash and changed.
#include "users/LoginWindow.h"

#include "LoginWindowFixture.h"
#include "app/StartUp.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/SharedValues.h"
#include "platform/widgets/MessageBoxes.h"
#include "users/AdminPassword.h"
#include "users/UserTable.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using platform::RecordStore;

namespace {

// Expected ShownTexts entries: the text, the title and the OR of the button and icon flags as a
// number, joined by '|'.
const QString kAdminWrong = QStringLiteral("登录密码错误？|提示|%1").arg(platform::MbOk | platform::MbError);
// Shown for a wrong user password, which counts towards the limit. A wrong administrator password
// gets kAdminWrong and is never counted.
const QString kWrong = QStringLiteral("密码错误！请重新输入密码。|警告|%1").arg(platform::MbOk | platform::MbError);
// The third counted mistake uses a question icon, and the row expects the program to end with code
// 0.
const QString kThird =
    QStringLiteral("密码错误三次了，退出程序后请重新登陆。|提示|%1").arg(platform::MbOk | platform::MbQuestion);

} // namespace

// Needed so that QTest::addColumn and QFETCH can carry these types.
Q_DECLARE_METATYPE(Attempts)
Q_DECLARE_METATYPE(Users)

class LoginWindowTest : public LoginWindowFixture {
    Q_OBJECT

    static void attempt(LoginWindow &window, const Attempt &a, bool pressEnter)
    {
        // Both boxes are cleared before typing, so each attempt stands alone and nothing from an
        // earlier attempt or a preselected name is prepended.
        auto *combo = Child<QComboBox>(&window, "组合框1");
        auto *password = Child<QLineEdit>(&window, "密码框");
        combo->clearEditText();
        TypeText(combo, a.name);
        password->clear();
        TypeText(password, a.password);
        if (pressEnter)
            QTest::keyClick(password, Qt::Key_Return);
        else
            QTest::mouseClick(Child<QPushButton>(&window, "登录按钮"), Qt::LeftButton);
    }

private slots:
    // A user's wrong password clears the password box while an administrator's does not.
    // passwordLeft tells the rows apart: QString("") requires an empty box, and a null QString
    // skips the check.
    void check_data()
    {
        QTest::addColumn<Users>("users");
        QTest::addColumn<Attempts>("attempts");
        QTest::addColumn<bool>("pressEnter");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("operatorName"); // empty: nobody got in
        QTest::addColumn<QList<int>>("endCodes");
        QTest::addColumn<QString>("passwordLeft"); // null: not looked at

        const Users zhang = {{"张三", "abc"}};
        // One character short of the default administrator password.
        const Attempt adminWrong{kAdmin, "4051"};
        QTest::newRow("administrator, right password")
            << Users() << Attempts{{kAdmin, "40517"}} << false << QStringList() << kAdmin << QList<int>() << QString();
        QTest::newRow("administrator by Enter, users listed")
            << zhang << Attempts{{kAdmin, "40517"}} << true << QStringList() << kAdmin << QList<int>() << QString();
        // A trailing space makes it wrong: the administrator password is not stripped of spaces,
        // unlike user passwords.
        QTest::newRow("administrator password compared exactly")
            << Users() << Attempts{{kAdmin, "40517 "}} << false << QStringList{kAdminWrong} << QString() << QList<int>()
            << QStringLiteral("40517 ");
        // Six administrator failures each show a box but none counts, so the two wrong user
        // passwords after them still give kWrong rather than kThird. The box is left empty by the
        // last user failure.
        QTest::newRow("administrator wrong without limit, never counted")
            << zhang << Attempts{adminWrong, adminWrong, adminWrong,    adminWrong,
                                 adminWrong, adminWrong, {"张三", "x"}, {"张三", "y"}}
            << false
            << QStringList{kAdminWrong, kAdminWrong, kAdminWrong, kAdminWrong, kAdminWrong, kAdminWrong, kWrong, kWrong}
            << QString() << QList<int>() << QString("");
        // A wrong administrator password stays in the box for another try.
        QTest::newRow("administrator wrong leaves the password")
            << Users() << Attempts{adminWrong} << true << QStringList{kAdminWrong} << QString() << QList<int>()
            << QStringLiteral("4051");
        // With a trailing space the name is no longer the administrator's, and the table has no
        // such user, so nothing is shown and the password stays.
        QTest::newRow("administrator name with a space, absent from the table")
            << zhang << Attempts{{kAdmin + " ", "40517"}} << false << QStringList() << QString() << QList<int>()
            << QStringLiteral("40517");
        // The table is searched with spaces ignored and finds the user named like the
        // administrator. The operator name recorded is the typed text, space included.
        QTest::newRow("administrator name with a space, looked up in the table")
            << Users{{kAdmin, "u1"}} << Attempts{{kAdmin + " ", "u1"}} << false << QStringList() << kAdmin + " "
            << QList<int>() << QString();
        // Spaces are ignored on both sides, in the name and in the password. The operator name is
        // still what was typed.
        QTest::newRow("spaces stored, typed without")
            << Users{{"张 三", "1 2 3"}} << Attempts{{"张三", "123"}} << false << QStringList()
            << QStringLiteral("张三") << QList<int>() << QString();
        QTest::newRow("spaces typed, stored without")
            << Users{{"张三", "123"}} << Attempts{{"张 三", " 1 2 3 "}} << true << QStringList()
            << QStringLiteral("张 三") << QList<int>() << QString();
        // The full-width space U+3000 is ignored just like an ordinary one.
        QTest::newRow("full-width space stored, typed without")
            << Users{{"张\u3000三", "abc"}} << Attempts{{"张三", "abc"}} << false << QStringList()
            << QStringLiteral("张三") << QList<int>() << QString();
        QTest::newRow("full-width space typed, stored without")
            << zhang << Attempts{{"张\u3000三", "abc"}} << false << QStringList() << QStringLiteral("张\u3000三")
            << QList<int>() << QString();
        // Users of a name or password of spaces, kept from before such users were refused: an empty box is no
        // name and no password.
        QTest::newRow("empty name box is no user named by spaces")
            << Users{{"   ", "abc"}} << Attempts{{"", "abc"}} << false << QStringList() << QString() << QList<int>()
            << QStringLiteral("abc");
        // An empty box does not match a stored password of spaces, so the attempt counts as wrong
        // and the box is cleared.
        QTest::newRow("empty password box is no password of spaces")
            << Users{{"张三", "   "}} << Attempts{{"张三", ""}} << false << QStringList{kWrong} << QString()
            << QList<int>() << QString("");
        // The name must match in full: "张三" does not select the earlier "张三丰".
        QTest::newRow("name typed that begins another user's name")
            << Users{{"张三丰", "111"}, {"张三", "222"}} << Attempts{{"张三", "222"}} << false << QStringList()
            << QStringLiteral("张三") << QList<int>() << QString();
        // Both records reduce to "张三" once spaces are ignored. The first one, with password "aaa",
        // is the only one checked, so "bbb" is wrong.
        QTest::newRow("first record with the name decides")
            << Users{{"张三", "aaa"}, {"张 三", "bbb"}} << Attempts{{"张三", "bbb"}} << false << QStringList{kWrong}
            << QString() << QList<int>() << QString("");
        QTest::newRow("two wrong, then right")
            << zhang << Attempts{{"张三", "x"}, {"张三", "y"}, {"张三", "abc"}} << true << QStringList{kWrong, kWrong}
            << QStringLiteral("张三") << QList<int>() << QString();
        // The count of wrong passwords is kept per window rather than per user: three mistakes
        // across two users end the program.
        QTest::newRow("three wrong spread over two users")
            << Users{{"张三", "abc"}, {"李四", "def"}} << Attempts{{"张三", "x"}, {"李四", "abc"}, {"张三", "def"}}
            << false << QStringList{kWrong, kWrong, kThird} << QString() << QList<int>{0} << QString();
        // An unknown name shows nothing, counts nothing and leaves the last password in the box.
        QTest::newRow("unknown name") << zhang << Attempts{{"王五", "abc"}, {"王五", "x"}, {"王五", "y"}} << true
                                      << QStringList() << QString() << QList<int>() << QStringLiteral("y");
    }

    void check()
    {
        QFETCH(Users, users);
        QFETCH(Attempts, attempts);
        QFETCH(bool, pressEnter);
        QFETCH(QStringList, messages);
        QFETCH(QString, operatorName);
        QFETCH(QList<int>, endCodes);
        QFETCH(QString, passwordLeft);

        WriteCompleteCompanyFile();
        AddUsers(users);
        // One scripted OK is given for each expected box. The fixture's cleanup fails if any of
        // them goes unused.
        for (int i = 0; i < messages.size(); ++i)
            m_program->messages.answer(platform::AnswerOk);

        // Made on the heap and watched by QPointer because a successful login closes and destroys
        // the window.
        QPointer<LoginWindow> window = new LoginWindow(ProgramLoginHooks());
        window->show();
        for (const Attempt &a : attempts)
            attempt(*window, a, pressEnter);

        QCOMPARE(ShownTexts(m_program->messages), messages);
        QCOMPARE(m_program->end.codes, endCodes);
        QCOMPARE(platform::OperatorName, operatorName);
        // After a failed login the window stays up and keeps the users table open for the next
        // try.
        if (operatorName.isEmpty()) {
            QVERIFY(!ShownMainWindow());
            QVERIFY(window && window->isVisible());
            QVERIFY(RecordStore::instance().IsOpen(users::TablePath()));
            if (!passwordLeft.isNull())
                QCOMPARE(Child<QLineEdit>(window, "密码框")->text(), passwordLeft);
        } else {
            QWidget *main = ShownMainWindow();
            QVERIFY(main);
            QCOMPARE(main->windowTitle(), kTitle);
            // A successful login closes the users table before the main window takes over.
            QVERIFY(!RecordStore::instance().IsOpen(m_program->folder.dataFile("yhb.edb"))); // handed over closed
            // Polls the event loop until the login window has been destroyed.
            QTRY_VERIFY(!window);                                                            // closed and gone
            QVERIFY(m_program->end.codes.isEmpty()); // closing after a login ends nothing
        }
    }

    // The name typed key by key is the name checked: the box completes nothing from its list, changes no case
    // when it is left, and Enter in it adds nothing to the list.
    void typedNameIsTheNameChecked_data()
    {
        // Both names are listed, and "ab" is the beginning of "abc", which comes first, to catch
        // any completion to the first match.
        QTest::addColumn<Users>("users");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("operatorName"); // empty: nobody got in
        const Users abc = {{"abc", "1"}, {"ab", "2"}};
        QTest::newRow("beginning of a user listed before") << abc << "ab"
                                                           << "2" << QStringList() << "ab";
        // With the name kept as "ab", the password of "abc" is wrong for it.
        QTest::newRow("that user's password counts against the typed name") << abc << "ab"
                                                                            << "1" << QStringList{kWrong} << "";
        QTest::newRow("digits") << Users{{"1001", "x"}, {"100", "y"}} << "100"
                                << "y" << QStringList() << "100";
        // "li" is only the beginning of a listed name and is not completed to it, so nobody logs
        // in and, as an unknown name, nothing is shown.
        QTest::newRow("beginning of another name") << Users{{"liming", "pw"}} << "li"
                                                   << "pw" << QStringList() << "";
        // Case matters: "lee" is not turned into the listed "Lee", so this login fails silently.
        QTest::newRow("other case") << Users{{"Lee", "pw"}} << "lee"
                                    << "pw" << QStringList() << "";
        QTest::newRow("case as listed") << Users{{"Lee", "pw"}} << "Lee"
                                        << "pw" << QStringList() << "Lee";
    }

    void typedNameIsTheNameChecked()
    {
        QFETCH(Users, users);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QStringList, messages);
        WriteCompleteCompanyFile();
        AddUsers(users);
        for (int i = 0; i < messages.size(); ++i)
            m_program->messages.answer(platform::AnswerOk);
        QStringList listed;
        for (const auto &user : users)
            listed << user.first;
        listed << kAdmin;

        // The window is activated and awaited so that typed keys reach the focused box as real
        // input would, where completion and Enter handling act.
        QPointer<LoginWindow> window = new LoginWindow(ProgramLoginHooks());
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto *combo = Child<QComboBox>(window, "组合框1");
        auto *passwordBox = Child<QLineEdit>(window, "密码框");
        combo->setFocus();
        combo->clearEditText();
        // The trailing newline presses Enter in the editable box. The unchanged item list checked
        // below shows that it inserted nothing.
        TypeText(combo, name + "\n");
        // Moving the focus away is when a box would adjust the case of its text. The current text
        // must still equal what was typed.
        passwordBox->setFocus();
        QCOMPARE(combo->currentText(), name);
        QCOMPARE(ItemTexts(combo), listed);
        TypeText(passwordBox, password + "\n");
        QCOMPARE(ShownTexts(m_program->messages), messages);
        QTEST(platform::OperatorName, "operatorName");
    }
    // No settings file exists before the first administrator login. Afterwards it holds an
    // Argon2id hash and not the password in plain text.
    void defaultAdminPasswordIsKeptAsAHash()
    {
        WriteCompleteCompanyFile();
        const QString settings = users::SettingsFile(m_program->folder.runDirectory());
        QVERIFY(!QFile::exists(settings));
        auto *window = new LoginWindow(ProgramLoginHooks());
        window->show();
        attempt(*window, {kAdmin, "40517"}, false);
        QCOMPARE(platform::OperatorName, kAdmin);

        QFile file(settings);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY(content.contains("$argon2id$"));
        QVERIFY(!content.contains("40517"));
    }

    // Once a new administrator password is set, the default one fails and the new one has to be
    // typed exactly.
    void changedAdminPasswordReplacesTheDefault()
    {
        WriteCompleteCompanyFile();
        QVERIFY(users::SetAdminPassword(m_program->folder.runDirectory(), QStringLiteral("新口令 9")));
        QFile file(users::SettingsFile(m_program->folder.runDirectory()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Only a hash is written, so the new password's text does not appear in the file.
        QVERIFY(!file.readAll().contains(QStringLiteral("新口令").toUtf8()));

        m_program->messages.answer(platform::AnswerOk);
        m_program->messages.answer(platform::AnswerOk);
        auto *window = new LoginWindow(ProgramLoginHooks());
        window->show();
        attempt(*window, {kAdmin, "40517"}, false);
        attempt(*window, {kAdmin, "新口令9"}, false); // exact: the space counts
        QCOMPARE(ShownTexts(m_program->messages), (QStringList{kAdminWrong, kAdminWrong}));
        QVERIFY(platform::OperatorName.isEmpty());
        attempt(*window, {kAdmin, "新口令 9"}, false);
        QCOMPARE(platform::OperatorName, kAdmin);
        QVERIFY(ShownMainWindow());
    }
};

// Creates the application and runs each private slot with the fixture's init and cleanup around
// it.
QTEST_MAIN(LoginWindowTest)
#include "LoginWindowTest.moc"
