// The login window as it opens: the greeting and the company line, the names it offers, leaving it without a
// login, and the data folder and tables it creates when missing while keeping the ones there.
#include "LoginWindowFixture.h"
#include "app/StartUp.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/IniFile.h"
#include "platform/system/ProgramServices.h"
#include "users/LoginWindow.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using platform::RecordStore;

namespace {

// Opens the table only for the count and closes it again, so a table read this way is left closed,
// as the window leaves it.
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

// Each test function gets its own program folder and clock from the fixture's init, so files one
// test writes never reach another.
class LoginWindowOpeningTest : public LoginWindowFixture {
    Q_OBJECT

    void useFolder(bool withDataFolder)
    {
        m_program.reset(); // the old fixture resets the run directory when it goes
        // Built only after the old fixture is gone. Assigning straight away would make the new
        // folder first and then let the old fixture's teardown reset it.
        m_program = std::make_unique<ProgramTestFixture>(withDataFolder);
    }

private slots:
    // Each pair of rows marks the first and last hour of one greeting, at 59:59 so the band's last
    // second is checked. The bands are 0–5, 6–11, 12–13, 14–17 and 18–23.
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
        // The expected text is the greeting followed at once by the date line, with the month and
        // day not padded with zeros.
        for (const auto &h : hours)
            QTest::addRow("hour %d", h.hour)
                << QDateTime(tuesday, QTime(h.hour, 59, 59))
                << QString::fromUtf8(h.greeting) + QStringLiteral("今天是：2005年3月8日星期二");
        // The date rows cover a one-digit month and day on a Saturday, and two digits on a Sunday,
        // so padding and weekday names are both checked.
        QTest::newRow("new year's day, a Saturday")
            << QDateTime(QDate(2005, 1, 1), QTime(0, 0)) << QStringLiteral("凌晨好！今天是：2005年1月1日星期六");
        QTest::newRow("two-digit month and day, a Sunday")
            << QDateTime(QDate(2005, 12, 25), QTime(9, 0)) << QStringLiteral("上午好！今天是：2005年12月25日星期日");
        QTest::newRow("the example") << QDateTime(tuesday, QTime(9, 0))
                                     << QStringLiteral("上午好！今天是：2005年3月8日星期二");
    }

    // The window reads the clock while it is built, so the clock is set before the window exists.
    void greeting()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        m_clock->set(now);
        LoginWindow window(ProgramLoginHooks());
        QCOMPARE(Child<QLabel>(&window, "透明标签2")->text(), text);
    }

    // A missing file and a file with an empty company name show the same placeholder. Only a given
    // name replaces it.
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
        // An address is written as well, so that in the empty-name row only the name is missing
        // from the file.
        if (writeFile) {
            const QString file = m_program->folder.dataFile("khda.ini");
            QVERIFY(platform::IniFile::Write(file, "jbxx", "gsdz", QStringLiteral("文三路1号")));
            QVERIFY(platform::IniFile::Write(file, "jbxx", "gsmc", gsmc));
        }
        LoginWindow window(ProgramLoginHooks());
        QCOMPARE(Child<QLabel>(&window, "透明标签4")->text(), shown);
        // The title label shows the program title that initTestCase stored, whatever company line
        // is shown.
        QCOMPARE(Child<QLabel>(&window, "透明标签5")->text(), kTitle);
    }

    // An empty table and an unsorted one, to show that the list keeps the order in which users
    // were added.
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
        AddUsers(stored);

        LoginWindow window(ProgramLoginHooks());
        auto *combo = Child<QComboBox>(&window, "组合框1");
        // The administrator is always appended after the table's users, so an empty table offers
        // the administrator alone.
        QCOMPARE(ItemTexts(combo), users + QStringList{kAdmin});
        QCOMPARE(combo->currentIndex(), 0);
        // users.value(0, kAdmin) yields kAdmin when the list is empty, which is then the current
        // item at index 0.
        QCOMPARE(combo->currentText(), users.value(0, kAdmin));
        QCOMPARE(window.focusWidget(), Child<QLineEdit>(&window, "密码框"));
    }

    void leavingWithoutLoginEndsTheProgram()
    {
        {
            LoginWindow window(ProgramLoginHooks());
            window.show();
            QTest::mouseClick(Child<QPushButton>(&window, "按钮2"), Qt::LeftButton);
            QCOMPARE(m_program->end.codes, QList<int>{0});
        }
        // Held by QPointer on the heap because closing the window may delete it. A second end code
        // of 0 shows that closing ends the program just as the button does.
        QPointer<LoginWindow> window = new LoginWindow(ProgramLoginHooks());
        window->show();
        window->close();
        QCOMPARE(m_program->end.codes, (QList<int>{0, 0}));
        QVERIFY(!ShownMainWindow());
    }

    // With no data folder, building the window creates it along with the four table files. The
    // users table is left open, empty and with two fields.
    void createsAMissingDataFolder()
    {
        useFolder(false);
        QVERIFY(!QFile::exists(m_program->folder.dataFolder()));
        LoginWindow window(ProgramLoginHooks());
        QCOMPARE(platform::DataFolder(), m_program->folder.dataFolder());
        QCOMPARE(platform::ProgramFolder(), m_program->folder.runDirectory());
        for (const char *file : {"khb.edb", "khb.edt", "qyb.edb", "yhb.edb"})
            QVERIFY2(QFile::exists(m_program->folder.dataFile(file)), file);
        QCOMPARE(ItemTexts(Child<QComboBox>(&window, "组合框1")), QStringList{kAdmin});

        auto &store = RecordStore::instance();
        // Only selected here, because the window already opened this table.
        store.SelectTable(m_program->folder.dataFile("yhb.edb")); // opened by the window
        QCOMPARE(store.FieldCount(), 2);
        QCOMPARE(store.RecordCount(), 0);
        // This table is left closed, so the helper opens it for the count.
        QCOMPARE(tableFieldCount(m_program->folder.dataFile("qyb.edb")), 4);
        store.OpenTable(m_program->folder.dataFile("khb.edb"));
        store.SelectTable(m_program->folder.dataFile("khb.edb"));
        QCOMPARE(store.FieldCount(), 15);
        // Field indexes start at 1: with 15 fields, index 15 is the last one, which holds the
        // photo as bytes.
        QCOMPARE(store.FieldName(15), QStringLiteral("相片"));
        QCOMPARE(store.FieldTypeOf(15), platform::FieldType::Bytes);
    }

    // A first start whose tables cannot be made says so in one box and ends the program with a failure code,
    // before anything reads the tables that are not there.
    void aFirstStartOnAFullDiskSaysSoOnceAndEnds()
    {
        useFolder(false);
        // The single error box is answered in advance. An unanswered script entry would fail the
        // cleanup.
        m_program->messages.answer(platform::AnswerOk);
        {
            // The window is built and destroyed while the FullDisk object is alive, so every table
            // creation in the constructor happens under it.
            const FullDisk full;
            LoginWindow window(ProgramLoginHooks());
        }
        QCOMPARE(m_program->messages.shown.size(), 1);
        QVERIFY2(m_program->messages.shown[0].text.startsWith(QStringLiteral("无法建立数据表：")),
                 qPrintable(m_program->messages.shown[0].text));
        QVERIFY(m_program->messages.shown[0].text.endsWith(
            QStringLiteral("程序无法运行，请腾出磁盘空间或让程序文件夹可以写入，然后重新启动。")));
        // End code 1 is the failure code. The error box is shown only once even though several
        // tables fail.
        QCOMPARE(m_program->messages.shown[0].flags, platform::MbOk | platform::MbError);
        QCOMPARE(m_program->end.codes, QList<int>{1});
        QVERIFY(!ShownMainWindow());
    }

    // Tables already in place keep their records, while the one table that was removed is made
    // anew by itself.
    void keepsExistingFiles()
    {
        AddUsers({{"张三", "abc"}});
        auto &store = RecordStore::instance();
        const QString customers = m_program->folder.dataFile("khb.edb");
        store.OpenTable(customers);
        store.SelectTable(customers);
        // Fifteen values, one per field, with the last one given as a QByteArray for the bytes
        // field.
        RecordStore::instance().AddRecord({"杭州华信科技有限公司", "", "", "", "", "", "", "", "", "", "杭州", "",
                                           "HZHXKJYXGS", "", QByteArray("photo")});
        store.CloseTable(customers);
        QVERIFY(QFile::remove(m_program->folder.dataFile("qyb.edb")));

        LoginWindow window(ProgramLoginHooks());
        QVERIFY(QFile::exists(m_program->folder.dataFile("qyb.edb")));
        QCOMPARE(ItemTexts(Child<QComboBox>(&window, "组合框1")), (QStringList{"张三", kAdmin}));
        store.OpenTable(customers);
        store.SelectTable(customers);
        QCOMPARE(store.RecordCount(), 1);
        store.GoTo(1);
        // Reading field 15 of record 1 shows that the photo bytes survived the window's start.
        QCOMPARE(store.ReadBytes(15), QByteArray("photo"));
    }
};

// Creates the application and runs every private slot, with the fixture's init and cleanup around
// each test.
QTEST_MAIN(LoginWindowOpeningTest)
#include "LoginWindowOpeningTest.moc"
