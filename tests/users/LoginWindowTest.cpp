#include "users/LoginWindow.h"

#include "app/StartUp.h"
#include "platform/IniFile.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramServices.h"
#include "platform/RecordStore.h"
#include "platform/SharedValues.h"
#include "support/TestSupport.h"
#include "users/AdminPassword.h"
#include "users/UserTable.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

using platform::RecordStore;

namespace {

struct Attempt {
    QString name;
    QString password;
};
using Attempts = QList<Attempt>;
using Users = QList<std::pair<QString, QString>>; // name, password as typed when the user was added

const QString kTitle = QStringLiteral("Tallyfern管理V2.10版");
const QString kAdmin = QStringLiteral("管理员");
const QString kAdminWrong = QStringLiteral("登录密码错误？|提示|%1").arg(platform::MbOk | platform::MbError);
const QString kWrong = QStringLiteral("密码错误！请重新输入密码。|警告|%1").arg(platform::MbOk | platform::MbError);
const QString kThird =
    QStringLiteral("密码错误三次了，退出程序后请重新登陆。|提示|%1").arg(platform::MbOk | platform::MbQuestion);

QStringList shownTexts(const ScriptedMessages &messages)
{
    QStringList texts;
    for (const ShownMessage &m : messages.shown)
        texts << QStringLiteral("%1|%2|%3").arg(m.text, m.title).arg(m.flags);
    return texts;
}

void addUsers(const QString &table, const Users &users)
{
    auto &store = RecordStore::instance();
    const bool wasOpen = store.IsOpen(table);
    store.OpenTable(table);
    store.SelectTable(table);
    for (const auto &[name, password] : users)
        store.AddRecord({name, users::StoredPassword(password)});
    if (!wasOpen)
        store.CloseTable(table);
}

QWidget *openMainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("MainWindow") && w->isVisible())
            return w;
    return nullptr;
}

QStringList comboItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

int tableFieldCount(const QString &path)
{
    auto &store = RecordStore::instance();
    store.OpenTable(path);
    store.SelectTable(path);
    const int count = store.FieldCount();
    store.CloseTable(path);
    return count;
}

} // namespace

Q_DECLARE_METATYPE(Attempts)
Q_DECLARE_METATYPE(Users)

class LoginWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramTestFixture> m_program;
    std::unique_ptr<FixedClock> m_clock;

    template <typename T> static T *find(QWidget *window, const char *name)
    {
        return window->findChild<T *>(QString::fromUtf8(name));
    }

    // The company file as a complete one, so that whatever the main window asks about it stays quiet.
    void writeCompleteCompanyFile()
    {
        const QString file = m_program->folder.dataFile("khda.ini");
        for (const char *key : {"gsmc", "gsdz", "gsdh1", "lxr"})
            platform::IniFile::Write(file, "jbxx", key, QStringLiteral("测试值"));
    }

    void useFolder(bool withDataFolder)
    {
        m_program.reset(); // the old fixture resets the run directory when it goes
        m_program = std::make_unique<ProgramTestFixture>(withDataFolder);
    }

    static void attempt(LoginWindow &window, const Attempt &a, bool pressEnter)
    {
        auto *combo = find<QComboBox>(&window, "组合框1");
        auto *password = find<QLineEdit>(&window, "密码框");
        combo->clearEditText();
        TypeText(combo, a.name);
        password->clear();
        TypeText(password, a.password);
        if (pressEnter)
            QTest::keyClick(password, Qt::Key_Return);
        else
            QTest::mouseClick(find<QPushButton>(&window, "登录按钮"), Qt::LeftButton);
    }

private slots:
    void initTestCase() { platform::ProgramTitle = platform::kProgramTitleText; }

    void init()
    {
        m_program = std::make_unique<ProgramTestFixture>();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2005, 3, 8), QTime(9, 0)));
        platform::OperatorName.clear();
    }

    void cleanup()
    {
        CloseAllWindows();
        m_clock.reset();
        const bool answersUsed = m_program->allScriptedAnswersUsed();
        m_program.reset();
        QVERIFY2(answersUsed, "a scripted answer was never asked for");
    }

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
        const Attempt adminWrong{kAdmin, "4051"};
        QTest::newRow("administrator, right password")
            << Users() << Attempts{{kAdmin, "40517"}} << false << QStringList() << kAdmin << QList<int>() << QString();
        QTest::newRow("administrator by Enter, users listed")
            << zhang << Attempts{{kAdmin, "40517"}} << true << QStringList() << kAdmin << QList<int>() << QString();
        QTest::newRow("administrator password compared exactly")
            << Users() << Attempts{{kAdmin, "40517 "}} << false << QStringList{kAdminWrong} << QString() << QList<int>()
            << QStringLiteral("40517 ");
        QTest::newRow("administrator wrong without limit, never counted")
            << zhang << Attempts{adminWrong, adminWrong, adminWrong,    adminWrong,
                                 adminWrong, adminWrong, {"张三", "x"}, {"张三", "y"}}
            << false
            << QStringList{kAdminWrong, kAdminWrong, kAdminWrong, kAdminWrong, kAdminWrong, kAdminWrong, kWrong, kWrong}
            << QString() << QList<int>() << QString("");
        QTest::newRow("administrator wrong leaves the password")
            << Users() << Attempts{adminWrong} << true << QStringList{kAdminWrong} << QString() << QList<int>()
            << QStringLiteral("4051");
        QTest::newRow("administrator name with a space, absent from the table")
            << zhang << Attempts{{kAdmin + " ", "40517"}} << false << QStringList() << QString() << QList<int>()
            << QStringLiteral("40517");
        QTest::newRow("administrator name with a space, looked up in the table")
            << Users{{kAdmin, "u1"}} << Attempts{{kAdmin + " ", "u1"}} << false << QStringList() << kAdmin + " "
            << QList<int>() << QString();
        QTest::newRow("spaces stored, typed without")
            << Users{{"张 三", "1 2 3"}} << Attempts{{"张三", "123"}} << false << QStringList()
            << QStringLiteral("张三") << QList<int>() << QString();
        QTest::newRow("spaces typed, stored without")
            << Users{{"张三", "123"}} << Attempts{{"张 三", " 1 2 3 "}} << true << QStringList()
            << QStringLiteral("张 三") << QList<int>() << QString();
        QTest::newRow("name typed that begins another user's name")
            << Users{{"张三丰", "111"}, {"张三", "222"}} << Attempts{{"张三", "222"}} << false << QStringList()
            << QStringLiteral("张三") << QList<int>() << QString();
        QTest::newRow("first record with the name decides")
            << Users{{"张三", "aaa"}, {"张 三", "bbb"}} << Attempts{{"张三", "bbb"}} << false << QStringList{kWrong}
            << QString() << QList<int>() << QString("");
        QTest::newRow("two wrong, then right")
            << zhang << Attempts{{"张三", "x"}, {"张三", "y"}, {"张三", "abc"}} << true << QStringList{kWrong, kWrong}
            << QStringLiteral("张三") << QList<int>() << QString();
        QTest::newRow("three wrong spread over two users")
            << Users{{"张三", "abc"}, {"李四", "def"}} << Attempts{{"张三", "x"}, {"李四", "abc"}, {"张三", "def"}}
            << false << QStringList{kWrong, kWrong, kThird} << QString() << QList<int>{0} << QString();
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

        writeCompleteCompanyFile();
        addUsers(m_program->folder.dataFile("yhb.edb"), users);
        for (int i = 0; i < messages.size(); ++i)
            m_program->messages.answer(platform::AnswerOk);

        QPointer<LoginWindow> window = new LoginWindow(ProgramLoginHooks());
        window->show();
        for (const Attempt &a : attempts)
            attempt(*window, a, pressEnter);

        QCOMPARE(shownTexts(m_program->messages), messages);
        QCOMPARE(m_program->end.codes, endCodes);
        QCOMPARE(platform::OperatorName, operatorName);
        if (operatorName.isEmpty()) {
            QVERIFY(!openMainWindow());
            QVERIFY(window && window->isVisible());
            QVERIFY(RecordStore::instance().IsOpen(users::TablePath()));
            if (!passwordLeft.isNull())
                QCOMPARE(find<QLineEdit>(window, "密码框")->text(), passwordLeft);
        } else {
            QWidget *main = openMainWindow();
            QVERIFY(main);
            QCOMPARE(main->windowTitle(), kTitle);
            QVERIFY(!RecordStore::instance().IsOpen(m_program->folder.dataFile("yhb.edb"))); // handed over closed
            QTRY_VERIFY(!window);                                                    // closed and gone
            QVERIFY(m_program->end.codes.isEmpty()); // closing after a login ends nothing
        }
    }

    // The name typed key by key is the name checked: the box completes nothing from its list, changes no case
    // when it is left, and Enter in it adds nothing to the list.
    void typedNameIsTheNameChecked_data()
    {
        QTest::addColumn<Users>("users");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("operatorName"); // empty: nobody got in
        const Users abc = {{"abc", "1"}, {"ab", "2"}};
        QTest::newRow("beginning of a user listed before") << abc << "ab" << "2" << QStringList() << "ab";
        QTest::newRow("that user's password counts against the typed name")
            << abc << "ab" << "1" << QStringList{kWrong} << "";
        QTest::newRow("digits") << Users{{"1001", "x"}, {"100", "y"}} << "100" << "y" << QStringList() << "100";
        QTest::newRow("beginning of another name") << Users{{"liming", "pw"}} << "li" << "pw" << QStringList() << "";
        QTest::newRow("other case") << Users{{"Lee", "pw"}} << "lee" << "pw" << QStringList() << "";
        QTest::newRow("case as listed") << Users{{"Lee", "pw"}} << "Lee" << "pw" << QStringList() << "Lee";
    }

    void typedNameIsTheNameChecked()
    {
        QFETCH(Users, users);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QStringList, messages);
        writeCompleteCompanyFile();
        addUsers(m_program->folder.dataFile("yhb.edb"), users);
        for (int i = 0; i < messages.size(); ++i)
            m_program->messages.answer(platform::AnswerOk);
        QStringList listed;
        for (const auto &user : users)
            listed << user.first;
        listed << kAdmin;

        QPointer<LoginWindow> window = new LoginWindow(ProgramLoginHooks());
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto *combo = find<QComboBox>(window, "组合框1");
        auto *passwordBox = find<QLineEdit>(window, "密码框");
        combo->setFocus();
        combo->clearEditText();
        TypeText(combo, name + "\n");
        passwordBox->setFocus();
        QCOMPARE(combo->currentText(), name);
        QCOMPARE(comboItems(combo), listed);
        TypeText(passwordBox, password + "\n");
        QCOMPARE(shownTexts(m_program->messages), messages);
        QTEST(platform::OperatorName, "operatorName");
    }

    void greeting_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        const QDate tuesday(2005, 3, 8);
        const struct {
            int hour;
            const char *greeting;
        } hours[] = {{0, "凌晨好！"},  {5, "凌晨好！"},  {6, "上午好！"},  {11, "上午好！"}, {12, "中午好！"},
                     {13, "中午好！"}, {14, "下午好！"}, {17, "下午好！"}, {18, "晚上好！"}, {23, "晚上好！"}};
        for (const auto &h : hours)
            QTest::addRow("hour %d", h.hour)
                << QDateTime(tuesday, QTime(h.hour, 59, 59))
                << QString::fromUtf8(h.greeting) + QStringLiteral("今天是：2005年3月8日星期二");
        QTest::newRow("new year's day, a Saturday")
            << QDateTime(QDate(2005, 1, 1), QTime(0, 0)) << QStringLiteral("凌晨好！今天是：2005年1月1日星期六");
        QTest::newRow("two-digit month and day, a Sunday")
            << QDateTime(QDate(2005, 12, 25), QTime(9, 0)) << QStringLiteral("上午好！今天是：2005年12月25日星期日");
        QTest::newRow("the example") << QDateTime(tuesday, QTime(9, 0))
                                     << QStringLiteral("上午好！今天是：2005年3月8日星期二");
    }

    void greeting()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        m_clock->set(now);
        LoginWindow window(ProgramLoginHooks());
        QCOMPARE(find<QLabel>(&window, "透明标签2")->text(), text);
    }

    void companyLine_data()
    {
        QTest::addColumn<bool>("writeFile");
        QTest::addColumn<QString>("gsmc");
        QTest::addColumn<QString>("shown");
        const QString unknown = QStringLiteral("？？？？...");
        QTest::newRow("no company file") << false << QString() << unknown;
        QTest::newRow("company name empty") << true << QString() << unknown;
        QTest::newRow("company name given")
            << true << QStringLiteral("杭州华信科技有限公司") << QStringLiteral("杭州华信科技有限公司");
    }

    void companyLine()
    {
        QFETCH(bool, writeFile);
        QFETCH(QString, gsmc);
        QFETCH(QString, shown);
        if (writeFile) {
            const QString file = m_program->folder.dataFile("khda.ini");
            QVERIFY(platform::IniFile::Write(file, "jbxx", "gsdz", QStringLiteral("文三路1号")));
            QVERIFY(platform::IniFile::Write(file, "jbxx", "gsmc", gsmc));
        }
        LoginWindow window(ProgramLoginHooks());
        QCOMPARE(find<QLabel>(&window, "透明标签4")->text(), shown);
        QCOMPARE(find<QLabel>(&window, "透明标签5")->text(), kTitle);
    }

    void offeredNames_data()
    {
        QTest::addColumn<QStringList>("users");
        QTest::newRow("empty user table") << QStringList();
        QTest::newRow("users in the order added") << QStringList{"王五", "张三", "李四"};
    }

    void offeredNames()
    {
        QFETCH(QStringList, users);
        Users stored;
        for (const QString &name : users)
            stored.append({name, "pw"});
        addUsers(m_program->folder.dataFile("yhb.edb"), stored);

        LoginWindow window(ProgramLoginHooks());
        auto *combo = find<QComboBox>(&window, "组合框1");
        QCOMPARE(comboItems(combo), users + QStringList{kAdmin});
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(combo->currentText(), users.value(0, kAdmin));
        QCOMPARE(window.focusWidget(), find<QLineEdit>(&window, "密码框"));
    }

    void leavingWithoutLoginEndsTheProgram()
    {
        {
            LoginWindow window(ProgramLoginHooks());
            window.show();
            QTest::mouseClick(find<QPushButton>(&window, "按钮2"), Qt::LeftButton);
            QCOMPARE(m_program->end.codes, QList<int>{0});
        }
        QPointer<LoginWindow> window = new LoginWindow(ProgramLoginHooks());
        window->show();
        window->close();
        QCOMPARE(m_program->end.codes, (QList<int>{0, 0}));
        QVERIFY(!openMainWindow());
    }

    void createsAMissingDataFolder()
    {
        useFolder(false);
        QVERIFY(!QFile::exists(m_program->folder.dataFolder()));
        LoginWindow window(ProgramLoginHooks());
        QCOMPARE(platform::DataFolder(), m_program->folder.dataFolder());
        QCOMPARE(platform::ProgramFolder(), m_program->folder.runDirectory());
        for (const char *file : {"khb.edb", "khb.edt", "qyb.edb", "yhb.edb"})
            QVERIFY2(QFile::exists(m_program->folder.dataFile(file)), file);
        QCOMPARE(comboItems(find<QComboBox>(&window, "组合框1")), QStringList{kAdmin});

        auto &store = RecordStore::instance();
        store.SelectTable(m_program->folder.dataFile("yhb.edb")); // opened by the window
        QCOMPARE(store.FieldCount(), 2);
        QCOMPARE(store.RecordCount(), 0);
        QCOMPARE(tableFieldCount(m_program->folder.dataFile("qyb.edb")), 4);
        store.OpenTable(m_program->folder.dataFile("khb.edb"));
        store.SelectTable(m_program->folder.dataFile("khb.edb"));
        QCOMPARE(store.FieldCount(), 15);
        QCOMPARE(store.FieldName(15), QStringLiteral("相片"));
        QCOMPARE(store.FieldTypeOf(15), platform::FieldType::Bytes);
    }

    void keepsExistingFiles()
    {
        addUsers(m_program->folder.dataFile("yhb.edb"), {{"张三", "abc"}});
        auto &store = RecordStore::instance();
        const QString customers = m_program->folder.dataFile("khb.edb");
        store.OpenTable(customers);
        store.SelectTable(customers);
        RecordStore::instance().AddRecord({"杭州华信科技有限公司", "", "", "", "", "", "", "", "", "", "杭州", "",
                                           "HZHXKJYXGS", "", QByteArray("photo")});
        store.CloseTable(customers);
        QVERIFY(QFile::remove(m_program->folder.dataFile("qyb.edb")));

        LoginWindow window(ProgramLoginHooks());
        QVERIFY(QFile::exists(m_program->folder.dataFile("qyb.edb")));
        QCOMPARE(comboItems(find<QComboBox>(&window, "组合框1")), (QStringList{"张三", kAdmin}));
        store.OpenTable(customers);
        store.SelectTable(customers);
        QCOMPARE(store.RecordCount(), 1);
        store.GoTo(1);
        QCOMPARE(store.ReadBytes(15), QByteArray("photo"));
    }

    void defaultAdminPasswordIsKeptAsAHash()
    {
        writeCompleteCompanyFile();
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

    void changedAdminPasswordReplacesTheDefault()
    {
        writeCompleteCompanyFile();
        QVERIFY(users::SetAdminPassword(m_program->folder.runDirectory(), QStringLiteral("新口令 9")));
        QFile file(users::SettingsFile(m_program->folder.runDirectory()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains(QStringLiteral("新口令").toUtf8()));

        m_program->messages.answer(platform::AnswerOk);
        m_program->messages.answer(platform::AnswerOk);
        auto *window = new LoginWindow(ProgramLoginHooks());
        window->show();
        attempt(*window, {kAdmin, "40517"}, false);
        attempt(*window, {kAdmin, "新口令9"}, false); // exact: the space counts
        QCOMPARE(shownTexts(m_program->messages), (QStringList{kAdminWrong, kAdminWrong}));
        QVERIFY(platform::OperatorName.isEmpty());
        attempt(*window, {kAdmin, "新口令 9"}, false);
        QCOMPARE(platform::OperatorName, kAdmin);
        QVERIFY(openMainWindow());
    }
};

QTEST_MAIN(LoginWindowTest)
#include "LoginWindowTest.moc"
