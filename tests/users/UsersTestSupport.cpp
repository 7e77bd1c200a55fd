/*
 * Test helpers that reach the user table directly through the record store and drive the real
 * login window. AddUsers and StoredUsers write and read records in the stored form, and
 * StoredNames and StoredPasswordOpens build on StoredUsers. ShownTexts and BoxText flatten message
 * boxes into one comparable string. LogIn builds a login window, types into it, clicks OK, then
 * deletes it and any main window it opened.
 */
#include "users/UsersTestSupport.h"

#include "app/StartUp.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/IniFile.h"
#include "platform/system/PasswordHash.h"
#include "platform/system/ProgramServices.h"
#include "users/LoginWindow.h"
#include "users/UserTable.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using platform::RecordStore;

void AddUsers(const Users &users)
{
    QList<platform::RecordValues> records;
    for (const auto &[name, password] : users)
        records.append({name, users::StoredPassword(password)});
    AddRecords(users::TablePath(), records);
}

QList<std::pair<QString, QString>> StoredUsers()
{
    auto &store = RecordStore::instance();
    const QString path = users::TablePath();
    // The open state and the selected table are remembered so the read leaves the store as it
    // found it.
    const bool wasOpen = store.IsOpen(path);
    const QString current = store.CurrentTable();
    store.OpenTable(path);
    store.SelectTable(path);
    // GoTo moves the record pointer, so it is saved here and restored after the loop.
    const int pointer = store.RecordNumber();
    QList<std::pair<QString, QString>> stored;
    for (int n = 1; n <= store.RecordCount(); ++n) {
        store.GoTo(n);
        stored.append({store.ReadText(users::kName), store.ReadText(users::kPassword)});
    }
    store.GoTo(pointer);
    if (!wasOpen)
        store.CloseTable(path);
    else if (!current.isEmpty())
        store.SelectTable(current);
    return stored;
}

QStringList StoredNames()
{
    QStringList names;
    for (const auto &user : StoredUsers())
        names << user.first;
    return names;
}

bool StoredPasswordOpens(const QString &storedName, const QString &typed)
{
    for (const auto &[name, hash] : StoredUsers())
        if (name == storedName)
            return hash.startsWith("$argon2id$") && platform::VerifyPassword(QString(typed).remove(' '), hash);
    return false;
}

QStringList ShownTexts(const ScriptedMessages &messages)
{
    QStringList texts;
    for (const ShownMessage &m : messages.shown)
        texts << BoxText(m.text, m.title, m.flags);
    return texts;
}

QString BoxText(const QString &text, const QString &title, int flags)
{
    // For example, "Saved", "Note" and 1024 give "Saved|Note|1024".
    return QStringLiteral("%1|%2|%3").arg(text, title).arg(flags);
}

void WriteCompleteCompanyFile()
{
    for (const char *key : {"gsmc", "gsdz", "gsdh1", "lxr"})
        platform::IniFile::Write(platform::DataFolder() + "khda.ini", "jbxx", key, QStringLiteral("测试值"));
}

QStringList LogIn(const QString &name, const QString &password)
{
    // Only top-level windows absent from this snapshot are treated as opened by the login.
    const QList<QWidget *> before = QApplication::topLevelWidgets();
    // Through QPointer, the deletes below become no-ops for windows that already deleted
    // themselves.
    QPointer<LoginWindow> login = new LoginWindow(ProgramLoginHooks());
    login->show();
    auto *names = Child<QComboBox>(login, "组合框1");
    // The names are read before anything is typed, so they show what the window offered.
    const QStringList offered = ItemTexts(names);
    names->clearEditText();
    TypeText(names, name);
    TypeText(Child<QLineEdit>(login, "密码框"), password);
    QTest::mouseClick(Child<QPushButton>(login, "登录按钮"), Qt::LeftButton);
    QList<QPointer<QWidget>> opened;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!before.contains(w) && w->inherits("MainWindow"))
            opened << w;
    for (const QPointer<QWidget> &w : opened)
        delete w.data();
    delete login.data();
    return offered;
}
