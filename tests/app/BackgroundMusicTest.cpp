// The ten background-music pieces: each file of our generator is a well-formed MIDI file, FluidSynth
// renders one through its file renderer into sound (not silence) of the piece's length, and a data folder
// receives the pieces it is missing without losing a file it has.
#include "dataset/DataFolderSetup.h"
#include "platform/media/MidiSynth.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// The source tree's resources/music folder, read by every test here and named through the
// TALLYFERN_SOURCE_DIR literal.
const QString kMusicFolder = QStringLiteral(TALLYFERN_SOURCE_DIR "/resources/music/");
const QStringList kPieces = {"51.mid",  "53.mid",  "75.mid",  "124.mid", "359.mid",
                             "501.mid", "513.mid", "524.mid", "709.mid", "716.mid"};

// Returns an empty array if the file cannot be opened, so a missing piece fails the header check
// or a byte comparison instead of stopping the run.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A strict reader of Standard MIDI Files: chunk lengths, variable-length numbers, running status, meta and
// system-exclusive lengths, an end-of-track event closing every track exactly, and every note ended.
class MidiReader {
public:
    explicit MidiReader(const QByteArray &bytes) : m_bytes(bytes) {}

    QString error; // empty when the file is well-formed
    int notes = 0;
    qint64 lastTick = 0;
    int division = 0;
    // Overwritten by each set-tempo event read, so the length sums use one tempo, the last one
    // found, for the whole piece.
    int microsecondsPerBeat = 500000; // the standard's default tempo

    bool read()
    {
        // The header is 14 bytes: the tag, a length that must be 6, then format, track count and
        // division, each a big-endian 16-bit number.
        if (m_bytes.mid(0, 4) != "MThd" || u32(4) != 6)
            return fail("no MThd header of length 6");
        const int format = u16(8), tracks = u16(10);
        division = u16(12);
        // Only formats 0 and 1 pass; a division with bit 15 set counts frames, not ticks per beat,
        // and is rejected.
        if (format > 1 || tracks < 1 || division <= 0 || division & 0x8000)
            return fail("unexpected format, track count or division");
        m_at = 14;
        for (int t = 0; t < tracks; ++t)
            if (!readTrack())
                return false;
        // fail returns false, so this is true only when the last track ends exactly at the end of
        // the file.
        return m_at == m_bytes.size() || fail("bytes after the last track");
    }

private:
    bool fail(const QString &why)
    {
        error = QStringLiteral("%1 at byte %2").arg(why).arg(m_at);
        return false;
    }
    // Past the end it yields 0, so truncated data fails a format check instead of reading out of
    // bounds.
    quint8 byte(qsizetype at) const { return at < m_bytes.size() ? quint8(m_bytes[at]) : 0; }
    int u16(qsizetype at) const { return byte(at) << 8 | byte(at + 1); }
    qint64 u32(qsizetype at) const { return qint64(u16(at)) << 16 | u16(at + 2); }

    // Reads at most four bytes of seven bits each, the high bit meaning another follows: bytes 81
    // 00 give 1 << 7 | 0 = 128. Running past end, or four bytes that all have the high bit, fails.
    bool number(qsizetype end, qint64 &value)
    {
        value = 0;
        for (int i = 0; i < 4 && m_at < end; ++i) {
            const quint8 b = byte(m_at++);
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        return fail("bad variable-length number");
    }

    bool readTrack()
    {
        if (m_bytes.mid(m_at, 4) != "MTrk")
            return fail("no MTrk chunk");
        // end is the first byte after this track: the 8 bytes of tag and length plus the stated
        // length.
        const qsizetype end = m_at + 8 + u32(m_at + 4);
        if (end > m_bytes.size())
            return fail("track longer than the file");
        m_at += 8;
        // Open-note counts for this track only, so a note must end in the same track that began
        // it.
        int open[16][128] = {};
        quint8 status = 0;
        qint64 tick = 0, delta = 0;
        while (m_at < end) {
            if (!number(end, delta))
                return false;
            tick += delta;
            // Without the high bit the previous status repeats (running status), and this byte is
            // already data.
            if (byte(m_at) & 0x80)
                status = byte(m_at++);
            else if (!status)
                return fail("running status without a status");
            if (status == 0xFF) {
                const quint8 type = byte(m_at++);
                qint64 length = 0;
                if (!number(end, length) || m_at + length > end)
                    return fail("bad meta event");
                if (type == 0x51 && length == 3)
                    microsecondsPerBeat = int(byte(m_at) << 16 | byte(m_at + 1) << 8 | byte(m_at + 2));
                m_at += length;
                if (type == 0x2F)
                    break;
                // Cleared after meta and system-exclusive events, so a data byte right after one
                // fails as running status without a status.
                status = 0;
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                qint64 length = 0;
                if (!number(end, length) || m_at + length > end)
                    return fail("bad system-exclusive event");
                m_at += length;
                status = 0;
                continue;
            }
            const int kind = status >> 4, channel = status & 0x0F;
            // Program change and channel pressure carry one data byte; the other channel messages
            // carry two.
            const int dataBytes = (kind == 0xC || kind == 0xD) ? 1 : 2;
            if ((byte(m_at) & 0x80) || (dataBytes == 2 && (byte(m_at + 1) & 0x80)))
                return fail("data byte with the high bit set");
            const quint8 key = byte(m_at), velocity = byte(m_at + 1);
            m_at += dataBytes;
            if (kind == 0x9 && velocity > 0) {
                ++open[channel][key];
                ++notes;
            } else if (kind == 0x8 || kind == 0x9) {
                // Post-decrement: a note-off, or a zero-velocity note-on, for a key with no open
                // note fails.
                if (open[channel][key]-- == 0)
                    return fail("a note ended that never began");
            }
        }
        // The last three bytes read must be FF 2F 00, an end-of-track with length 0, and they must
        // end exactly at end.
        if (m_at != end || byte(m_at - 3) != 0xFF || byte(m_at - 2) != 0x2F || byte(m_at - 1) != 0)
            return fail("the track does not close with end-of-track at its end");
        for (const auto &keys : open)
            for (int count : keys)
                if (count)
                    return fail("a note is never ended");
        lastTick = std::max(lastTick, tick);
        return true;
    }

    QByteArray m_bytes;
    qsizetype m_at = 0;
};

} // namespace

class BackgroundMusicTest : public QObject {
    Q_OBJECT
private slots:
    void generatedFilesAreMidi_data();
    void generatedFilesAreMidi();
    void fluidSynthRendersAPieceIntoSound();
    void dataFolderReceivesOnlyMissingPieces();
};

void BackgroundMusicTest::generatedFilesAreMidi_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &piece : kPieces)
        QTest::newRow(qPrintable(piece)) << piece;
}

void BackgroundMusicTest::generatedFilesAreMidi()
{
    QFETCH(QString, file);
    MidiReader midi(ReadBytes(kMusicFolder + file));
    QVERIFY2(midi.read(), qPrintable(midi.error));
    QVERIFY2(midi.notes >= 16, "too few notes for a tune");
    // Ticks over division give beats, and beats times microseconds per beat give the length: 19200
    // ticks at division 480 are 40 beats, which at 500000 µs per beat make 20 s.
    const double seconds = double(midi.lastTick) / midi.division * midi.microsecondsPerBeat / 1e6;
    QVERIFY2(seconds > 10 && seconds < 120, qPrintable(QString::number(seconds)));
}

void BackgroundMusicTest::fluidSynthRendersAPieceIntoSound()
{
    QVERIFY2(!platform::FindSoundFont().isEmpty(), "no General MIDI sound font installed");
    QTemporaryDir dir;
    const QString pcm = dir.filePath("51.raw");
    QVERIFY(platform::RenderMidiToFile(kMusicFolder + "51.mid", pcm));

    const QByteArray bytes = ReadBytes(pcm);
    // Read as signed 16-bit samples; an odd trailing byte is left out of count.
    const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData());
    const qsizetype count = bytes.size() / 2;
    double sumOfSquares = 0;
    int peak = 0;
    for (qsizetype i = 0; i < count; ++i) {
        sumOfSquares += double(samples[i]) * samples[i];
        peak = std::max(peak, std::abs(int(samples[i])));
    }
    const double rms = count ? std::sqrt(sumOfSquares / count) : 0;
    // Both an average level and one loud sample are required, so near-silence or a lone click
    // fails.
    QVERIFY2(rms > 100 && peak > 1000, qPrintable(QStringLiteral("rms %1, peak %2").arg(rms).arg(peak)));

    MidiReader midi(ReadBytes(kMusicFolder + "51.mid"));
    QVERIFY(midi.read());
    const double pieceSeconds = double(midi.lastTick) / midi.division * midi.microsecondsPerBeat / 1e6;
    // Two samples make a frame: 88200 samples are 44100 frames, one second.
    const double renderedSeconds = double(count) / 2 / 44100; // stereo frames at 44100 Hz
    // The renderer goes on while the last notes die away.
    QVERIFY2(renderedSeconds >= pieceSeconds && renderedSeconds < pieceSeconds + 8,
             qPrintable(QStringLiteral("rendered %1 s of a %2 s piece").arg(renderedSeconds).arg(pieceSeconds)));
}

void BackgroundMusicTest::dataFolderReceivesOnlyMissingPieces()
{
    QTemporaryDir dir;
    const QString data = dir.path() + "/data/";
    QDir().mkpath(data);
    // Text bytes unlike any MIDI file, so an overwrite of the existing 51.mid would show.
    const QByteArray mine("the operator's own piece");
    QFile own(data + "51.mid");
    QVERIFY(own.open(QIODevice::WriteOnly) && own.write(mine) == mine.size());
    own.close();

    QCOMPARE(dataset::EnsureDataFolder(data), QString());
    // Every piece must be there: 51.mid keeps the bytes written above, and each other piece equals
    // the one in the music folder.
    for (const QString &piece : kPieces)
        QCOMPARE(ReadBytes(data + piece), piece == "51.mid" ? mine : ReadBytes(kMusicFolder + piece));
}

QTEST_GUILESS_MAIN(BackgroundMusicTest)
#include "BackgroundMusicTest.moc"
