#pragma once
// MIDI through FluidSynth with a General MIDI sound font installed by Debian (timgm6mb-soundfont or another
// that provides default-GM.sf2).
#include <QString>

#include <memory>

namespace platform {

// The General MIDI sound font to play with, or the empty text when none is installed.
QString FindSoundFont();

// A synthesiser on the computer's sound device that plays one MIDI file at a time.
class MidiSynth {
public:
    MidiSynth();
    ~MidiSynth();
    MidiSynth(const MidiSynth &) = delete;
    MidiSynth &operator=(const MidiSynth &) = delete;

    // Plays the file playCount times (-1: without end), replacing the piece playing before. Returns false,
    // playing nothing, when the file is missing or not MIDI, or there is no sound font or sound device.
    bool play(const QString &path, int playCount);
    void stop();
    bool isPlaying() const;

private:
    struct Engine;
    bool ensureEngine();
    std::unique_ptr<Engine> m_engine;
};

// Renders a MIDI file, played once, through the same sound font into raw 16-bit stereo PCM at 44100 Hz, as
// fast as the computer can. Returns whether the file was written.
bool RenderMidiToFile(const QString &midiPath, const QString &pcmPath);

} // namespace platform
