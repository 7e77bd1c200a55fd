#include "platform/media/Media.h"

#include "platform/media/MidiSynth.h"
#include "platform/media/Mp3Player.h"

#include <memory>

namespace platform {
namespace {

// MIDI through FluidSynth, MP3 through Qt Multimedia; both are made when first asked for.
class RealMediaService : public MediaService {
public:
    void playMidi(const QString &path, int playCount) override
    {
        if (!m_midi)
            m_midi = std::make_unique<MidiSynth>();
        m_midi->play(path, playCount);
    }

    void playMp3(const QString &path) override
    {
        if (!m_mp3)
            m_mp3 = std::make_unique<Mp3Player>();
        m_mp3->play(path);
    }

    void stop() override
    {
        if (m_midi)
            m_midi->stop();
        if (m_mp3)
            m_mp3->stop();
    }

private:
    std::unique_ptr<MidiSynth> m_midi;
    std::unique_ptr<Mp3Player> m_mp3;
};

MediaService *&replacement()
{
    static MediaService *service = nullptr;
    return service;
}

MediaService &service()
{
    if (replacement())
        return *replacement();
    // Never destroyed: the sound ends with the process, and nothing of Qt Multimedia may outlive the application.
    static auto *real = new RealMediaService;
    return *real;
}

} // namespace

void PlayMidi(const QString &path, int playCount)
{
    service().playMidi(path, playCount);
}
void PlayMp3(const QString &path)
{
    service().playMp3(path);
}
void StopPlayback()
{
    service().stop();
}
void SetMediaService(MediaService *service)
{
    replacement() = service;
}

} // namespace platform
