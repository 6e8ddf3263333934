// Whether a sound system answers, asked without letting its libraries print
// their complaints: a missing system is reported in one line of our own.
#pragma once

namespace corvane::live {

// Silences the messages that JACK's and ALSA's libraries write to standard
// error; called before any of them is used.
void quietSoundLibraries();

// Whether a JACK server answers (under JACK_DEFAULT_SERVER's name, if set).
bool jackServerRunning();
// Whether the ALSA sequencer can be opened for MIDI input.
bool alsaSequencerAvailable();

}  // namespace corvane::live
