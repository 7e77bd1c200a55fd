/*
 * Gives each login window test a fresh program fixture, a fixed clock and no operator, and
 * afterwards closes every window before dropping the clock and fixture.
 */
#include "LoginWindowFixture.h"
#include "platform/system/ProgramServices.h"
#include "platform/system/SharedValues.h"

#include <QApplication>
#include <QTest>

QWidget *ShownMainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("MainWindow") && w->isVisible())
            return w;
    return nullptr;
}

void LoginWindowFixture::initTestCase()
{
    platform::ProgramTitle = platform::kProgramTitleText;
}

void LoginWindowFixture::init()
{
    m_program = std::make_unique<ProgramTestFixture>();
    m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2005, 3, 8), QTime(9, 0)));
    platform::OperatorName.clear();
}

void LoginWindowFixture::cleanup()
{
    CloseAllWindows();
    m_clock.reset();
    // Read before the reset destroys the fixture. The check comes last because a failing QVERIFY2
    // returns at once and would skip the teardown.
    const bool answersUsed = m_program->allScriptedAnswersUsed();
    m_program.reset();
    QVERIFY2(answersUsed, "a scripted answer was never asked for");
}
