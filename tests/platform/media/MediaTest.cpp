// Sound against the real parts: Qt Multimedia plays an MP3 made by our tone tool to its end, FluidSynth
// declines a file that is no MIDI, and an empty or wrong path plays nothing and shows nothing.
#include "platform/media/Media.h"
#include "platform/media/MidiSynth.h"
#include "platform/media/Mp3Player.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class MediaTest : public QObject {
    Q_OBJECT
private slots:
    void mp3PlaysToItsEnd();
    void synthDeclinesWhatIsNoMidiFile_data();
    void synthDeclinesWhatIsNoMidiFile();
    void emptyOrWrongPathPlaysAndShowsNothing_data();
    void emptyOrWrongPathPlaysAndShowsNothing();
};

void MediaTest::mp3PlaysToItsEnd()
{
    // tools/make_tone_mp3.sh: one second of 440 Hz. Without a sound device the stream still runs to its end.
    platform::Mp3Player player;
    player.play(TALLYFERN_FIXTURES "/tone.mp3");
    QTRY_VERIFY_WITH_TIMEOUT(player.reachedEnd(), 15000);
    QVERIFY2(player.durationMs() > 950 && player.durationMs() < 1100, qPrintable(QString::number(player.durationMs())));
    QVERIFY2(player.positionMs() > 900, qPrintable(QString::number(player.positionMs())));
    QVERIFY(!player.isPlaying());

    player.play(TALLYFERN_FIXTURES "/tone.mp3");
    QTRY_VERIFY(player.isPlaying());
    player.stop();
    QVERIFY(!player.isPlaying());
    QVERIFY(!player.reachedEnd());
}

void MediaTest::synthDeclinesWhatIsNoMidiFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("missing") << "missing.mid";
    QTest::newRow("an MP3 named .mid") << "tone.mid";
    QTest::newRow("empty path") << "";
}

void MediaTest::synthDeclinesWhatIsNoMidiFile()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    QFile::copy(TALLYFERN_FIXTURES "/tone.mp3", dir.filePath("tone.mid"));
    platform::MidiSynth synth;
    QVERIFY(!synth.play(file.isEmpty() ? QString() : dir.filePath(file), platform::kRepeatWithoutEnd));
    QVERIFY(!synth.isPlaying());
}

void MediaTest::emptyOrWrongPathPlaysAndShowsNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("empty") << QString();
    QTest::newRow("no such file") << QStringLiteral("/no/such/folder/歌.mp3");
    QTest::newRow("a folder") << QDir::tempPath();
}

void MediaTest::emptyOrWrongPathPlaysAndShowsNothing()
{
    QFETCH(QString, path);
    ScriptedMessages messages; // any box fails the test
    const int windows = QApplication::topLevelWidgets().size();
    platform::Mp3Player player;
    player.play(path);
    QVERIFY(!player.isPlaying()); // never started: nothing to wait for
    platform::PlayMp3(path);
    platform::PlayMidi(path, platform::kRepeatWithoutEnd);
    platform::StopPlayback();
    QCoreApplication::processEvents(); // whatever the calls queued has happened
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    QVERIFY(messages.shown.isEmpty());
}

QTEST_MAIN(MediaTest)
#include "MediaTest.moc"
