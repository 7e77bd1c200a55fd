// The music window and the MP3 player driven through their controls, with the sound recorded by the media
// double: which file each choice plays and how often, no choice leaving the music alone, the file dialog,
// play, stop (of everything) and exit.
#include "app/Mp3PlayerWindow.h"
#include "app/MusicSettingsWindow.h"
#include "support/MediaAndProcessDoubles.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using platform::kRepeatWithoutEnd;

class MediaWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void choicePlaysItsPieceWithoutEnd_data();
    void choicePlaysItsPieceWithoutEnd();
    void aNewChoiceReplacesThePiece();
    void noChoiceLeavesTheMusicPlaying();
    void fileDialogFillsTheNameBox_data();
    void fileDialogFillsTheNameBox();
    void playStopAndExit();

private:
    template <typename Window> Window *open();
    template <typename T> T *control(const char *name) const
    {
        return m_window->findChild<T *>(QString::fromUtf8(name));
    }
    // Clicks the push button with the given object name in the window opened last.
    void click(const char *button) const { QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton); }

    QString dataFile(const QString &name) const { return m_program->folder.dataFile(name); }

    std::unique_ptr<ProgramTestFixture> m_program;
    std::unique_ptr<RecordedMedia> m_media;
    // A QPointer, so it becomes null when the window is deleted. The tests use that to tell
    // whether a button closed the window.
    QPointer<QWidget> m_window;
};

void MediaWindowsTest::init()
{
    m_program = std::make_unique<ProgramTestFixture>();
    m_media = std::make_unique<RecordedMedia>();
}

// Windows are closed before the media recorder is reset; the answer check runs only if init built
// a fixture.
void MediaWindowsTest::cleanup()
{
    CloseAllWindows();
    m_media.reset();
    if (m_program)
        QVERIFY2(m_program->allScriptedAnswersUsed(), "a scripted answer was never asked for");
    m_program.reset();
}

template <typename Window> Window *MediaWindowsTest::open()
{
    auto *window = new Window;
    window->show();
    // A window that is never exposed only logs a warning; the test goes on with it.
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("window not exposed");
    m_window = window;
    return window;
}

void MediaWindowsTest::choicePlaysItsPieceWithoutEnd_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("file");
    const char *files[] = {"51.mid",  "501.mid", "75.mid",  "124.mid", "716.mid",
                           "709.mid", "524.mid", "513.mid", "359.mid"};
    // Row i+1 pairs radio button 单选框i+1 with files[i]. For example, i = 0 gives 单选框1 playing
    // 51.mid from the data folder.
    for (int i = 0; i < 9; ++i)
        QTest::addRow("音乐%d", i + 1) << QStringLiteral("单选框%1").arg(i + 1) << QString::fromUtf8(files[i]);
}

void MediaWindowsTest::choicePlaysItsPieceWithoutEnd()
{
    QFETCH(QString, radio);
    QFETCH(QString, file);
    open<MusicSettingsWindow>();
    QTest::mouseClick(control<QRadioButton>(radio.toUtf8().constData()), Qt::LeftButton);
    click("按钮1"); // 保存设置
    // Saving must record exactly one midi call with the data-folder path and kRepeatWithoutEnd.
    QCOMPARE(m_media->calls, (QList<MediaCall>{{"midi", dataFile(file), kRepeatWithoutEnd}}));
    QVERIFY(m_window); // the window stays open
}

void MediaWindowsTest::aNewChoiceReplacesThePiece()
{
    open<MusicSettingsWindow>();
    QTest::mouseClick(control<QRadioButton>("单选框9"), Qt::LeftButton);
    // Checking 单选框2 unchecks 单选框9, so 501.mid, files[1], is played.
    QTest::mouseClick(control<QRadioButton>("单选框2"), Qt::LeftButton);
    click("按钮1");
    // The nine buttons are one group: only the last choice is played.
    QCOMPARE(m_media->calls, (QList<MediaCall>{{"midi", dataFile("501.mid"), kRepeatWithoutEnd}}));
}

void MediaWindowsTest::noChoiceLeavesTheMusicPlaying()
{
    open<MusicSettingsWindow>();
    QTest::mouseClick(control<QRadioButton>("单选框3"), Qt::LeftButton);
    click("按钮1");
    click("按钮2"); // 退出: the music plays on
    QTRY_VERIFY(!m_window);
    // The calls recorded so far are kept: exit must add nothing, not even a stop.
    const QList<MediaCall> playing = m_media->calls;

    open<MusicSettingsWindow>();
    // A reopened window starts with no radio button checked, even though one was saved before.
    for (QRadioButton *choice : m_window->findChildren<QRadioButton *>())
        QVERIFY2(!choice->isChecked(), qPrintable(choice->objectName()));
    click("按钮1");
    // Saving with no choice records no call, so the earlier piece keeps playing.
    QCOMPARE(m_media->calls, playing);
}

void MediaWindowsTest::fileDialogFillsTheNameBox_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("box");
    QTest::newRow("chosen") << "/home/me/音乐/春江花月夜.mp3"
                            << "/home/me/音乐/春江花月夜.mp3";
    // An empty answer stands for a cancelled dialog, which must leave the typed text in the box.
    QTest::newRow("cancelled") << ""
                               << "/typed/before.mp3";
}

void MediaWindowsTest::fileDialogFillsTheNameBox()
{
    QFETCH(QString, answer);
    QFETCH(QString, box);
    // The dialog answer is scripted before the window opens, and cleanup fails if it is never
    // asked for.
    m_program->dialogs.answer(answer);
    open<Mp3PlayerWindow>();
    auto *name = control<QLineEdit>("编辑框1");
    QVERIFY(name->text().isEmpty());
    name->setText("/typed/before.mp3");
    click("按钮1"); // ···
    QCOMPARE(m_program->dialogs.titles, QStringList{"选择MP3文件"});
    QCOMPARE(m_program->dialogs.filters, QStringList{"*.mp3"});
    QCOMPARE(name->text(), box);
    // Choosing a file only fills the box; it plays nothing.
    QVERIFY(m_media->calls.isEmpty());
}

void MediaWindowsTest::playStopAndExit()
{
    open<Mp3PlayerWindow>();
    TypeText(control<QLineEdit>("编辑框1"), "/music/tune.mp3");
    click("按钮2"); // 播放
    click("按钮4"); // 停止
    QVERIFY(m_window);
    click("按钮2");
    click("按钮3"); // 退出
    // Each play records the typed path with repeat count 1. Both stop and exit record a stop,
    // giving four calls in this order.
    QCOMPARE(m_media->calls,
             (QList<MediaCall>{
                 {"mp3", "/music/tune.mp3", 1}, {"stop", {}, 0}, {"mp3", "/music/tune.mp3", 1}, {"stop", {}, 0}}));
    // 停止 leaves the window open, while 退出 closes it.
    QTRY_VERIFY(!m_window);
}

QTEST_MAIN(MediaWindowsTest)
#include "MediaWindowsTest.moc"
