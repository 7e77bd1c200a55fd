#pragma once
// MP3 files through Qt Multimedia, on the desktop's default sound output.
#include <QObject>
#include <QString>

class QAudioOutput;
class QMediaPlayer;

namespace platform {

class Mp3Player : public QObject {
    Q_OBJECT
public:
    explicit Mp3Player(QObject *parent = nullptr);
    ~Mp3Player() override;

    // Plays the file once, replacing the file playing before; an empty or wrong path plays nothing.
    void play(const QString &path);
    void stop();

    bool isPlaying() const;
    bool reachedEnd() const; // the last file played to its end
    qint64 durationMs() const;
    qint64 positionMs() const;

private:
    QAudioOutput *m_output;
    QMediaPlayer *m_player;
};

} // namespace platform
