/*
 * Drives the user management window's controls by object name and sets up each test: init makes a
 * fresh program fixture with the administrator working, and cleanup closes all windows and fails
 * on unused scripted answers or recorded exit codes.
 */
#include "UserManagerFixture.h"
#include "platform/system/SharedValues.h"
#include "platform/widgets/MessageBoxes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

void Click(QWidget *window, const char *name)
{
    QTest::mouseClick(Child<QWidget>(window, name), Qt::LeftButton);
}

void Choose(QWidget *window, const QString &name)
{
    auto *names = Child<QComboBox>(window, "组合框1");
    // findText gives -1 for a name not listed, so an empty name leaves nothing chosen.
    names->setCurrentIndex(names->findText(name));
}

void Type(QWidget *window, const char *box, const QString &text)
{
    auto *edit = Child<QLineEdit>(window, box);
    // Cleared first so the typed text replaces what the box held instead of adding to it.
    edit->clear();
    TypeText(edit, text);
}

void UserManagerFixture::init()
{
    m_program = std::make_unique<ProgramTestFixture>();
    platform::ProgramTitle = platform::kProgramTitleText;
    platform::OperatorName = kAdmin;
    WriteCompleteCompanyFile();
}

void UserManagerFixture::cleanup()
{
    CloseAllWindows();
    QVERIFY2(m_program->allScriptedAnswersUsed(), "a scripted answer was never asked for");
    QVERIFY(m_program->end.codes.isEmpty());
    m_program.reset();
}

void UserManagerFixture::answerOk(qsizetype boxes)
{
    for (qsizetype i = 0; i < boxes; ++i)
        m_program->messages.answer(platform::AnswerOk);
}

QPointer<UserManagerWindow> UserManagerFixture::openInChangeMode()
{
    QPointer<UserManagerWindow> window = OpenUserManagerWindow();
    Click(window, "单选框2");
    return window;
}
