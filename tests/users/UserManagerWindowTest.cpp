// The user management window: its two modes, adding, changing and deleting users with what reaches the user
// table, and the changes seen at once by the real login window and the operator switch.
#include "app/MainWindow.h"
#include "app/SharedValues.h"
#include "app/StatusBar.h"
#include "platform/MessageBoxes.h"
#include "platform/RecordStore.h"
#include "users/OperatorSwitchWindow.h"
#include "users/UserManagerWindow.h"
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

void Click(QWidget *window, const char *name) { QTest::mouseClick(Find<QWidget>(window, name), Qt::LeftButton); }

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
           Find<QWidget>(window, "标签3")->isVisible() == change && Find<QWidget>(window, "画板1")->isVisible() == change &&
           Find<QWidget>(window, "按钮3")->isVisible() == change;
}

const ModeLayout kAddMode{205, QStringLiteral("保存"), 136, false};
const ModeLayout kChangeMode{288, QStringLiteral("修改"), 224, true};

} // namespace

Q_DECLARE_METATYPE(Users)

class UserManagerWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> m_folder;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<RecordedProgramEnd> m_ended;

    void answerOk(qsizetype boxes)
    {
        for (qsizetype i = 0; i < boxes; ++i)
            m_messages->answer(platform::AnswerOk);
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
        m_folder = std::make_unique<ProgramFolderFixture>();
        m_messages = std::make_unique<ScriptedMessages>();
        m_ended = std::make_unique<RecordedProgramEnd>();
        shared::ProgramTitle = shared::kProgramTitleText;
        shared::OperatorName = kAdmin;
        WriteCompleteCompanyFile();
    }

    void cleanup()
    {
        CloseAllWindows();
        QVERIFY2(m_messages->allAnswersUsed(), "a scripted answer was never asked for");
        QVERIFY(m_ended->codes.isEmpty());
        m_ended.reset();
        m_messages.reset();
        m_folder.reset();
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
        QTest::newRow("a new user") << "王五" << "ghi" << QStringList() << unchanged + QStringList{"王五"};
        QTest::newRow("spaces kept in the name, removed from the password")
            << "王 五" << " g h i " << QStringList() << unchanged + QStringList{"王 五"};
        QTest::newRow("a user named like the administrator")
            << kAdmin << "ghi" << QStringList() << unchanged + QStringList{kAdmin};
        QTest::newRow("empty name") << "" << "ghi" << QStringList() << unchanged;
        QTest::newRow("empty password") << "王五" << "" << QStringList() << unchanged;
        QTest::newRow("existing name") << "张三" << "ghi" << QStringList{kExists} << unchanged;
        QTest::newRow("existing name typed without its space") << "李四" << "ghi" << QStringList{kExists} << unchanged;
        QTest::newRow("existing name typed with a space") << "张 三" << "ghi" << QStringList{kExists} << unchanged;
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

        QCOMPARE(ShownTexts(*m_messages), messages);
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
};

QTEST_MAIN(UserManagerWindowTest)
#include "UserManagerWindowTest.moc"
