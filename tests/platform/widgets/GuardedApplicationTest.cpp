/*
 * Checks that a run-time error thrown inside a click handler, here from opening a file of junk
 * bytes as a table, is turned by GuardedApplication into one error box, with the rest of that
 * handler skipped and later events still handled. The message box is scripted, so the test records
 * what would have been shown instead of waiting for a person.
 */
#include "platform/widgets/GuardedApplication.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/PlatformError.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// A run-time error raised inside any handler shows one error box naming what failed, stops that handler and
// leaves the program running.
class GuardedApplicationTest : public QObject {
    Q_OBJECT
private slots:
    void aRunTimeErrorInAHandlerIsShownAndTheProgramGoesOn()
    {
        QTemporaryDir dir;
        const QString junk = dir.path() + "/khb.edb";
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a table file at all, just some bytes that are long enough to look like something");
        file.close();

        // The one error box expected is answered with OK; a second box would find no answer left.
        ScriptedMessages messages;
        messages.answer(platform::AnswerOk);
        QPushButton button;
        bool reachedEnd = false;
        QObject::connect(&button, &QPushButton::clicked, [&] {
            platform::RecordStore::instance().OpenTable(junk);
            reachedEnd = true;
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);

        // Still false because the throw from OpenTable left the lambda before the assignment ran.
        QVERIFY(!reachedEnd);
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(messages.shown[0].text.contains("khb.edb"));
        QCOMPARE(messages.shown[0].title, QString("运行错误"));
        QCOMPARE(messages.shown[0].flags, platform::MbOk | platform::MbError);

        // the program keeps handling events
        bool handled = false;
        // Removes the failing handler so the second click reaches only the new one.
        QObject::disconnect(&button, &QPushButton::clicked, nullptr, nullptr);
        QObject::connect(&button, &QPushButton::clicked, [&] { handled = true; });
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(handled);
    }
};

int main(int argc, char **argv)
{
    // Built before qExec so that the test's clicks are dispatched through this application object.
    platform::GuardedApplication app(argc, argv);
    GuardedApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "GuardedApplicationTest.moc"
