#pragma once
// Sound: background MIDI music and MP3 files. Every call goes through the current MediaService, so tests can
// replace the real sound with a recording double. A missing file or a computer without a sound device plays
// nothing and shows nothing.
#include <QString>

namespace platform {

class MediaService {
public:
    virtual ~MediaService() = default;
    // Plays a MIDI file playCount times (-1: repeats until stopped), replacing the piece playing before.
    virtual void playMidi(const QString &path, int playCount) = 0;
    // Plays an MP3 file once, replacing the file playing before.
    virtual void playMp3(const QString &path) = 0;
    // Stops everything the program plays, background music included.
    virtual void stop() = 0;
};

constexpr int kRepeatWithoutEnd = -1;

void PlayMidi(const QString &path, int playCount);
void PlayMp3(const QString &path);
void StopPlayback();

// Replaces the service that plays; nullptr restores the real one.
void SetMediaService(MediaService *service);

} // namespace platform
