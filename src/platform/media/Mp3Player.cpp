/*
 * Plays one audio file at a time through a QMediaPlayer that sends its sound to a QAudioOutput it
 * owns. play starts a local file from its absolute path, and the state queries read the player's
 * playback state, media status, duration and position directly.
 */
#include "platform/media/Mp3Player.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace platform {

Mp3Player::Mp3Player(QObject *parent)
    : QObject(parent), m_output(new QAudioOutput(this)), m_player(new QMediaPlayer(this))
{
    m_player->setAudioOutput(m_output);
}

Mp3Player::~Mp3Player()
{
    m_player->stop();
}

void Mp3Player::play(const QString &path)
{
    // A missing path or a directory returns at once and leaves whatever is playing untouched.
    if (!QFileInfo(path).isFile())
        return;
    m_player->stop();
    m_player->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    m_player->play();
}

void Mp3Player::stop()
{
    m_player->stop();
}

bool Mp3Player::isPlaying() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}
bool Mp3Player::reachedEnd() const
{
    return m_player->mediaStatus() == QMediaPlayer::EndOfMedia;
}
qint64 Mp3Player::durationMs() const
{
    return m_player->duration();
}
qint64 Mp3Player::positionMs() const
{
    return m_player->position();
}

} // namespace platform
