#pragma once
// What the tests of the user management window share: a program folder with a complete company file and the
// administrator working, the window's controls clicked and typed into by name, and the window opened in change
// mode.
#include "users/UserManagerWindow.h"
#include "users/UsersTestSupport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

inline const Users kZhangAndLi = {{"张三", "abc"}, {"李四", "def"}};

void Click(QWidget *window, const char *name);
void Choose(QWidget *window, const QString &name);
// Empties the box, then types the text into it.
void Type(QWidget *window, const char *box, const QString &text);

// A user management window test derives from this: QtTest runs init() and cleanup() around its test functions.
class UserManagerFixture : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

protected:
    std::unique_ptr<ProgramTestFixture> m_program;

    void answerOk(qsizetype boxes);
    static QPointer<UserManagerWindow> openInChangeMode();
};
