// MIDI input: the system and the port.
#include "live/midi_input.h"

#include "live/live_engine.h"
#include "live/sound_system_probe.h"

namespace corvane::live {

// Chooses between JACK MIDI and the ALSA sequencer and ties the chosen one to a single feed. An
// open tries JACK first where it is wanted and otherwise goes to ALSA; it keeps the settings,
// which reopen later uses to repeat the JACK half alone, so reopen needs an earlier open.
// Destruction runs close, which detaches the inputs while the feed they point to still exists.
MidiInput::~MidiInput() {
    close();
}

bool MidiInput::open(const MidiInputSettings& settings, LiveEngine& engine, std::string& error) {
    // Made on the first open only and bound to the engine given then; the inputs hold a raw
    // pointer to it.
    if (feed_ == nullptr) {
        feed_ = std::make_unique<MidiFeed>(engine);
    }
    settings_ = settings;
    if (settings.system == "none") {
        return true;
    }
    const bool wantJack =
        settings.system == "jack" || (settings.system == "auto" && settings.audioOnJack);
    if (wantJack) {
        // Without a server, auto falls through to ALSA; an explicit jack fails instead.
        if (jackServerRunning()) {
            return openJack(settings, error);
        }
        if (settings.system == "jack") {
            error = "no JACK server is running for JACK MIDI";
            return false;
        }
    }
    // RtMidi would print its own complaint before it throws.
    if (!alsaSequencerAvailable()) {
        if (settings.system == "auto" && settings.port.empty()) {
            return true;  // plays on without MIDI
        }
        error = "no ALSA sequencer for MIDI";
        return false;
    }
    if (openAlsa(settings, error)) {
        return true;
    }
    // A port asked for by name must be found even under auto, so the error is dropped only when
    // none was named.
    if (settings.system == "auto" && settings.port.empty()) {
        error.clear();  // plays on without MIDI
        return true;
    }
    return false;
}

bool MidiInput::openJack(const MidiInputSettings& settings, std::string& error) {
    if (!jack_.open(settings.clientName, kOwnPortName, settings.port, &MidiFeed::fromJack,
                    feed_.get(), error)) {
        description_ = "none";
        return false;
    }
    onJack_ = true;
    description_ = "JACK " + (settings.port.empty() ? jack_.portName() : jack_.sourceName());
    return true;
}

bool MidiInput::reopen(std::string& error) {
    feed_->restart();
    return openJack(settings_, error);
}

bool MidiInput::openAlsa(const MidiInputSettings& settings, std::string& error) {
    const std::string system = "ALSA";
    try {
        auto input = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, settings.clientName);
        std::string portName;
        if (settings.port.empty()) {
            input->openVirtualPort(kOwnPortName);
            portName = settings.clientName + ":" + kOwnPortName;
        } else {
            const unsigned count = input->getPortCount();
            unsigned found = count;
            // The value count stands for "not found"; the first port whose name contains the text
            // ends the loop.
            for (unsigned i = 0; i < count && found == count; ++i) {
                if (input->getPortName(i).find(settings.port) != std::string::npos) {
                    found = i;
                }
            }
            if (found == count) {
                error = "no " + system + " MIDI port named '" + settings.port + "'";
                return false;
            }
            portName = input->getPortName(found);
            input->openPort(found, kOwnPortName);
        }
        // Leaves out SysEx, timing and active sensing messages.
        input->ignoreTypes(true, true, true);
        input->setCallback(&MidiFeed::fromRtMidi, feed_.get());
        // Kept only after each step succeeded; an exception before this destroys the local input
        // and leaves input_ as it was.
        input_ = std::move(input);
        description_ = system + " " + portName;
        return true;
    } catch (const RtMidiError& failure) {
        error = system + " MIDI: " + failure.getMessage();
        return false;
    }
}

void MidiInput::close() {
    jack_.close();
    if (input_ != nullptr) {
        try {
            // The callback is detached before the port closes, so nothing is delivered during the
            // teardown.
            input_->cancelCallback();
            input_->closePort();
        } catch (const RtMidiError&) {
            // Closed either way.
        }
        input_.reset();
    }
}

}  // namespace corvane::live
