// The user management window changes a password or deletes a user only while the user is stored as it was when
// the list was read. Runs on table files, where another window of this workstation changes the user meanwhile,
// and on a throwaway server (TALLYFERN_TEST_BACKEND=server), where another workstation does. Table files keep
// their one answer to a password change that was not written.
#include "UserManagerFixture.h"
#include "platform/widgets/MessageBoxes.h"
#include "support/OtherWorkstation.h"
#include "users/UserChecks.h"
#include "users/UserTable.h"

#include <QComboBox>
#include <QTest>

using platform::RecordValues;

class SharedUserWritesTest : public UserManagerFixture {
    Q_OBJECT

    StoreBackend m_backend;

    static QStringList namesOf(const QList<RecordValues> &stored)
    {
        QStringList names;
        for (const RecordValues &user : stored)
            names << user.at(0).toString();
        return names;
    }

private slots:
    void writeOnlyWhatWasListed_data()
    {
        QTest::addColumn<QString>("button");    // 按钮1 修改, 按钮3 删除
        QTest::addColumn<QString>("meanwhile"); // what the other window or workstation does to 张三
        QTest::addColumn<QString>("refusal");   // the box after the button; empty: written
        const QString changed = QStringLiteral("这个用户已在%1被修改，没有写入任何内容。请重新选择这个用户。");
        const QString deleted = QStringLiteral("这个用户已在%1被删除，没有写入任何内容。");
        QTest::newRow("change") << "按钮1"
                                << ""
                                << "";
        QTest::newRow("delete") << "按钮3"
                                << ""
                                << "";
        QTest::newRow("change after a new password") << "按钮1"
                                                     << "password" << changed;
        QTest::newRow("change after a delete") << "按钮1"
                                               << "delete" << deleted;
        QTest::newRow("delete after a new password") << "按钮3"
                                                     << "password" << changed;
        QTest::newRow("delete after a delete") << "按钮3"
                                               << "delete" << deleted;
    }
    void writeOnlyWhatWasListed()
    {
        QFETCH(QString, button);
        QFETCH(QString, meanwhile);
        QFETCH(QString, refusal);
        QVERIFY2(m_backend.error().isEmpty(), qPrintable(m_backend.error()));
        OtherWorkstation other(m_backend, users::TablePath(), users::TableFields());
        AddUsers(kZhangAndLi);
        QPointer<UserManagerWindow> window = openInChangeMode();
        Choose(window, QStringLiteral("张三"));
        // The new password is the old one again: only the stored hash and version tell the change.
        if (meanwhile == "password")
            other.write(1, {QStringLiteral("张三"), users::StoredPassword("abc")});
        else if (meanwhile == "delete")
            other.write(1, {});
        const QList<RecordValues> expected = other.records();

        if (button == "按钮3")
            m_program->messages.answer(platform::AnswerOk); // the question
        else
            for (const auto &[box, text] : {std::pair{"编辑框2", "abc"}, {"编辑框6", "xyz"}, {"编辑框5", "xyz"}})
                Type(window, box, QString::fromLatin1(text));
        if (!refusal.isEmpty())
            m_program->messages.answer(platform::AnswerOk);
        Click(window, button.toUtf8().constData());

        if (refusal.isEmpty()) {
            QVERIFY(m_program->messages.shown.size() == (button == "按钮3" ? 1 : 0));
            if (button == "按钮3")
                QCOMPARE(namesOf(other.records()), QStringList({"李四"}));
            else
                QVERIFY(StoredPasswordOpens(QStringLiteral("张三"), "xyz"));
            return;
        }
        const auto &box = m_program->messages.shown.last();
        QCOMPARE(other.records(), expected); // nothing written
        const auto *names = Child<QComboBox>(window, "组合框1");
        if (button == "按钮1" && !m_backend.onServer()) {
            QCOMPARE(BoxText(box.text, box.title, box.flags),
                     BoxText(QStringLiteral("修改不成功？"), QStringLiteral("提示"),
                             platform::MbOk | platform::MbInformation));
            QCOMPARE(names->currentText(), QStringLiteral("张三"));
            return;
        }
        const QString elsewhere =
            m_backend.onServer() ? QStringLiteral("别的电脑或别的窗口") : QStringLiteral("别的窗口");
        QCOMPARE(BoxText(box.text, box.title, box.flags),
                 BoxText(refusal.arg(elsewhere), QStringLiteral("提示"), platform::MbOk | platform::MbWarning));
        // The list is read anew, with nothing chosen.
        QCOMPARE(ItemTexts(names), namesOf(expected));
        QCOMPARE(names->currentIndex(), -1);
        if (meanwhile == "delete")
            return;
        // Chosen anew, the user is deleted.
        Choose(window, QStringLiteral("张三"));
        m_program->messages.answer(platform::AnswerOk);
        Click(window, "按钮3");
        QCOMPARE(namesOf(other.records()), QStringList({"李四"}));
    }

    // Uniqueness is the store's: a user another workstation (or window) stored after this window opened is refused,
    // its name compared without spaces, and the table keeps one user of the name.
    void aNameStoredMeanwhileIsRefused_data()
    {
        QTest::addColumn<QString>("storedElsewhere");
        QTest::newRow("the same name") << QStringLiteral("王五");
        QTest::newRow("with spaces") << QStringLiteral("王　五 ");
    }
    void aNameStoredMeanwhileIsRefused()
    {
        QFETCH(QString, storedElsewhere);
        QVERIFY2(m_backend.error().isEmpty(), qPrintable(m_backend.error()));
        OtherWorkstation other(m_backend, users::TablePath(), users::TableFields());
        AddUsers(kZhangAndLi);
        QPointer<UserManagerWindow> window = OpenUserManagerWindow();
        other.add({storedElsewhere, users::StoredPassword(QStringLiteral("xyz"))});
        m_program->messages.answer(platform::AnswerOk);
        Type(window, "编辑框1", QStringLiteral("王五"));
        Type(window, "编辑框2", QStringLiteral("abc"));
        Click(window, "按钮1");
        QVERIFY(!m_program->messages.shown.isEmpty());
        QCOMPARE(m_program->messages.shown.last().text, QStringLiteral("用户已经存在？"));
        QCOMPARE(namesOf(other.records()), QStringList({"张三", "李四", storedElsewhere}));
    }

    // Users of an older table that already share a name are told when the window opens, and none is deleted.
    void namesSharedAlreadyAreToldNotDeleted()
    {
        QVERIFY2(m_backend.error().isEmpty(), qPrintable(m_backend.error()));
        OtherWorkstation other(m_backend, users::TablePath(), users::TableFields());
        AddUsers({{"张三", "abc"}, {"李四", "def"}, {"张 三", "ghi"}});
        m_program->messages.answer(platform::AnswerOk);
        QPointer<UserManagerWindow> window = OpenUserManagerWindow();
        QCOMPARE(m_program->messages.shown.size(), 1);
        QCOMPARE(m_program->messages.shown[0].text,
                 QStringLiteral("用户表中有同名的用户：张三。\n请删除多余的同名用户；在那之前不能保证用户名不重复。"));
        QCOMPARE(other.records().size(), 3);
    }

    // A login reads the users as stored now: a user deleted elsewhere after the table was read is an unknown name
    // (not one of the three wrong passwords), and a password changed elsewhere is the one that opens.
    void aLoginReadsTheUsersAsStoredNow()
    {
        QVERIFY2(m_backend.error().isEmpty(), qPrintable(m_backend.error()));
        OtherWorkstation other(m_backend, users::TablePath(), users::TableFields());
        AddUsers(kZhangAndLi);
        users::UserPasswordCheck check;
        QCOMPARE(check.check(QStringLiteral("李四"), QStringLiteral("wrong")), users::UserPasswordCheck::WrongPassword);
        other.write(1, {}); // 张三
        other.write(1, {QStringLiteral("李四"), users::StoredPassword(QStringLiteral("new"))});
        QCOMPARE(check.check(QStringLiteral("张三"), QStringLiteral("abc")), users::UserPasswordCheck::UnknownName);
        QCOMPARE(check.check(QStringLiteral("李四"), QStringLiteral("new")), users::UserPasswordCheck::Accepted);
    }
};

QTEST_MAIN(SharedUserWritesTest)
#include "SharedUserWritesTest.moc"
