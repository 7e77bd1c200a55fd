#pragma once
// What the tests of the login window share: a fresh program folder and a fixed clock for each test with nobody
// logged in, the program's title, and the main window a login opened.
#include "users/UsersTestSupport.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <memory>

inline const QString kTitle = QStringLiteral("Tallyfern管理V2.10版");

// The visible main window, or nullptr when no login opened one.
QWidget *ShownMainWindow();

// A login window test derives from this: QtTest runs these slots around its test functions.
class LoginWindowFixture : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

protected:
    std::unique_ptr<ProgramTestFixture> m_program;
    std::unique_ptr<FixedClock> m_clock;
};
