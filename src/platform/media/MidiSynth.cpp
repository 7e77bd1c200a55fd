#include "platform/media/MidiSynth.h"

#include <QFileInfo>
#include <QStringList>

#include <fluidsynth.h>

namespace platform {
namespace {

// Debian's sound-font packages install here; default-GM.sf2 is the alternative the system chose.
const char *const kSoundFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/soundfonts/default.sf2",
};

// The desktop's sound server first, the bare sound card after it.
const char *const kAudioDrivers[] = {"pulseaudio", "alsa"};

void QuietLog(int, const char *, void *) {}

// FluidSynth reports a missing device or file on stderr; here such a failure is an ordinary outcome.
void SilenceFluidSynth()
{
    static const bool once = [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, QuietLog, nullptr);
        return true;
    }();
    Q_UNUSED(once);
}

struct SettingsDeleter {
    void operator()(fluid_settings_t *s) const { delete_fluid_settings(s); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t *s) const { delete_fluid_synth(s); }
};
struct DriverDeleter {
    void operator()(fluid_audio_driver_t *d) const { delete_fluid_audio_driver(d); }
};
struct PlayerDeleter {
    void operator()(fluid_player_t *p) const
    {
        fluid_player_stop(p);
        fluid_player_join(p);
        delete_fluid_player(p);
    }
};
struct RendererDeleter {
    void operator()(fluid_file_renderer_t *r) const { delete_fluid_file_renderer(r); }
};

using Settings = std::unique_ptr<fluid_settings_t, SettingsDeleter>;
using Synth = std::unique_ptr<fluid_synth_t, SynthDeleter>;
using Player = std::unique_ptr<fluid_player_t, PlayerDeleter>;

// A synthesiser with the sound font loaded, or null when there is no sound font.
Synth MakeSynth(fluid_settings_t *settings)
{
    const QString soundFont = FindSoundFont();
    if (soundFont.isEmpty())
        return {};
    Synth synth(new_fluid_synth(settings));
    if (!synth || fluid_synth_sfload(synth.get(), QFile::encodeName(soundFont).constData(), 1) == FLUID_FAILED)
        return {};
    return synth;
}

bool IsMidiFile(const QString &path)
{
    return QFileInfo(path).isFile() && fluid_is_midifile(QFile::encodeName(path).constData());
}

// A player of the MIDI file on the synthesiser, not started, or null when the file is missing or not MIDI.
Player MakePlayer(fluid_synth_t *synth, const QString &path, int playCount)
{
    if (!IsMidiFile(path))
        return {};
    Player player(new_fluid_player(synth));
    if (!player || fluid_player_add(player.get(), QFile::encodeName(path).constData()) != FLUID_OK)
        return {};
    fluid_player_set_loop(player.get(), playCount);
    return player;
}

} // namespace

QString FindSoundFont()
{
    for (const char *candidate : kSoundFonts)
        if (QFileInfo(QString::fromUtf8(candidate)).isFile())
            return QString::fromUtf8(candidate);
    return {};
}

struct MidiSynth::Engine {
    Settings settings;
    Synth synth;
    std::unique_ptr<fluid_audio_driver_t, DriverDeleter> driver;
    Player player; // declared last: destroyed first, before the driver and the synthesiser it drives
};

MidiSynth::MidiSynth()
{
    SilenceFluidSynth();
}
MidiSynth::~MidiSynth() = default;

bool MidiSynth::ensureEngine()
{
    if (m_engine)
        return true;
    auto engine = std::make_unique<Engine>();
    engine->settings.reset(new_fluid_settings());
    engine->synth = MakeSynth(engine->settings.get());
    if (!engine->synth)
        return false;
    for (const char *driver : kAudioDrivers) {
        fluid_settings_setstr(engine->settings.get(), "audio.driver", driver);
        engine->driver.reset(new_fluid_audio_driver(engine->settings.get(), engine->synth.get()));
        if (engine->driver)
            break;
    }
    if (!engine->driver)
        return false;
    m_engine = std::move(engine);
    return true;
}

bool MidiSynth::play(const QString &path, int playCount)
{
    stop();
    if (!IsMidiFile(path) || !ensureEngine()) // the sound device is not touched for a file that cannot play
        return false;
    m_engine->player = MakePlayer(m_engine->synth.get(), path, playCount);
    return m_engine->player && fluid_player_play(m_engine->player.get()) == FLUID_OK;
}

void MidiSynth::stop()
{
    if (!m_engine)
        return;
    m_engine->player.reset();
    fluid_synth_all_sounds_off(m_engine->synth.get(), -1); // no note of the old piece hangs on
}

bool MidiSynth::isPlaying() const
{
    return m_engine && m_engine->player && fluid_player_get_status(m_engine->player.get()) == FLUID_PLAYER_PLAYING;
}

bool RenderMidiToFile(const QString &midiPath, const QString &pcmPath)
{
    SilenceFluidSynth();
    Settings settings(new_fluid_settings());
    fluid_settings_setstr(settings.get(), "audio.file.name", QFile::encodeName(pcmPath).constData());
    fluid_settings_setstr(settings.get(), "audio.file.type", "raw");
    fluid_settings_setnum(settings.get(), "synth.sample-rate", 44100);
    fluid_settings_setstr(settings.get(), "player.timing-source", "sample"); // time by samples made, not clock
    fluid_settings_setint(settings.get(), "synth.lock-memory", 0);
    Synth synth = MakeSynth(settings.get());
    if (!synth)
        return false;
    Player player = MakePlayer(synth.get(), midiPath, 1);
    if (!player || fluid_player_play(player.get()) != FLUID_OK)
        return false;
    std::unique_ptr<fluid_file_renderer_t, RendererDeleter> renderer(new_fluid_file_renderer(synth.get()));
    if (!renderer)
        return false;
    while (fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING)
        if (fluid_file_renderer_process_block(renderer.get()) != FLUID_OK)
            return false;
    return true;
}

} // namespace platform
