// Making and closing the live host's parts.
#include "live/live_host.h"

#include "core/panel_menus.h"
#include "live/jack_output.h"
#include "live/test_hooks.h"

namespace corvane::live {
namespace {

// The audio object's block when the timer plays it.
constexpr int32_t kTimerBlock = 256;  // frames

}  // namespace

// Builds the host in dependency order: library, output stream, patch, engine, editor, MIDI input.
// Each failed step returns null with the reason in error, and the half-built host is then
// destroyed through close(), which is why close() and stop() test output_ and patch_ for null.
std::unique_ptr<LiveHost> LiveHost::create(const LiveSettings& settings, std::string& error) {
    std::unique_ptr<LiveHost> live(new LiveHost());
    live->library_ = host::ModuleLibrary::open(settings.modulePath, error);
    if (live->library_ == nullptr) {
        return nullptr;
    }

    // A rate of 0 means none was asked for. 48000 Hz then serves the timer; an opened stream
    // replaces it with its own rate below.
    double rate = settings.rate != 0 ? settings.rate : 48000.0;
    live->bufferFrames_ = kTimerBlock;
    if (settings.audioSystem != "none") {
        AudioOutputSettings& wanted = live->outputSettings_;
        wanted.system = settings.audioSystem;
        wanted.device = settings.device;
        wanted.rate = static_cast<unsigned>(settings.rate);
        wanted.buffer = static_cast<unsigned>(settings.buffer);
        // The stream's own rate and period win over the requested ones, because the audio object
        // has to be opened with what the stream really runs at. If 128 frames were asked for and
        // the stream settles on 256, blockSize becomes 256.
        if (std::unique_ptr<AudioOutput> output = openAudioOutput(wanted, error)) {
            rate = output->rate();
            live->bufferFrames_ = static_cast<int32_t>(output->buffer());
            live->output_ = std::move(output);
        } else if (!error.empty()) {
            return nullptr;
        }
        // "auto" without any output device plays on the timer.
    }

    host::AudioSettings audioSettings;
    audioSettings.sampleRate = static_cast<float>(rate);
    audioSettings.blockSize = live->bufferFrames_;
    live->patch_ = host::Patch::make(live->library_->entryPoints(), audioSettings, error);
    if (live->patch_ == nullptr) {
        return nullptr;
    }
    const host::ProductPins& pins = live->patch_->pins();
    // The Sync pin is demanded only with --sync, so a module without one still plays otherwise. An
    // empty text from missing() means that every required pin was found.
    error = pins.missing(host::kShapePin | host::kPitchPin | host::kOutputPin |
                         (settings.sync ? host::kSyncPin : 0u));
    if (!error.empty()) {
        return nullptr;
    }
    EngineSettings engineSettings;
    engineSettings.voice.sampleRate = rate;
    engineSettings.voice.attackMs = settings.attackMs;
    engineSettings.voice.releaseMs = settings.releaseMs;
    engineSettings.voice.drone = settings.drone;
    engineSettings.sync = settings.sync;
    live->engine_ = std::make_unique<LiveEngine>(live->patch_->audio(), pins, engineSettings);

    // The route must be set, and the engine it leads to must exist, before the editor opens and
    // the preset loads. A wave text the panel sets during either step arrives at editorSetShape(),
    // which uses engine_ without a null test.
    live->patch_->setShapeRoute(live.get());
    live->patch_->openEditor();
    if (!settings.preset.empty() &&
        !host::loadPreset(live->patch_->editor(), settings.preset, error)) {
        return nullptr;
    }

    MidiInputSettings midi;
    midi.system = settings.midiSystem;
    midi.port = settings.midiPort;
    midi.audioOnJack = live->output_ != nullptr && live->output_->onJack();
    if (!live->midi_.open(midi, *live->engine_, error)) {
        return nullptr;
    }
    return live;
}

LiveHost::~LiveHost() {
    close();
}

void LiveHost::close() {
    stop();
    // Once the stream has stopped, the replaced audio object can go without waiting for
    // released(), as followRate() has to.
    replaced_.reset();
    midi_.close();
    if (patch_ != nullptr) {
        patch_->close();
    }
}

bool LiveHost::start(std::string& error) {
    // Having no stream counts as success, since the window's timer then calls the engine.
    return output_ == nullptr || output_->start(*engine_, error);
}

void LiveHost::stop() {
    if (output_ != nullptr) {
        output_->stop();
    }
}

void LiveHost::followRate() {
    // Until the engine has let go of the previous object, replaced_ must stay alive and no further
    // exchange may begin. There is room for one waiting object, and a second exchange would
    // destroy the first while it might still be playing.
    if (!engine_->released()) {
        return;
    }
    replaced_.reset();
    if (output_ == nullptr || output_->systemStopped()) {
        return;
    }
    const unsigned rate = output_->rate();
    if (rate == static_cast<unsigned>(engine_->offeredRate()) || rate == refusedRate_) {
        return;
    }
    // followRate() runs at every refresh, so a refused rate is remembered to keep the module from
    // being reopened many times a second. A success clears it to 0, and a different rate is tried
    // at once.
    refusedRate_ = reopenAt(rate) ? 0 : rate;
}

bool LiveHost::reopenAt(unsigned rate) {
    // Copying the settings in use keeps the block size; only the rate changes.
    host::AudioSettings settings = patch_->audio().settings();
    settings.sampleRate = static_cast<float>(rate);
    std::string error;
    std::unique_ptr<host::AudioSession> audio =
        host::AudioSession::create(library_->entryPoints(), settings, error);
    if (audio == nullptr) {
        report("reopen " + error);
        return false;
    }
    // The new object gets the current wave text before the engine is offered it, so that it
    // doesn't start on another wave. The old object moves to replaced_ rather than being
    // destroyed, as the audio thread may still be inside it.
    audio->setText(patch_->audioShapePin(), patch_->shapeText());
    replaced_ = patch_->exchangeAudio(std::move(audio));
    engine_->offer(patch_->audio(), patch_->pins());
    report("reopened at " + std::to_string(rate));
    return true;
}

void LiveHost::reconnect() {
    if (output_ != nullptr && output_->systemStopped() && rejoinServer()) {
        midiToRejoin_ = midi_.onJack();
    }
    // A source named by --midi-port may come back later than the server.
    if (midiToRejoin_) {
        std::string error;
        // On failure the flag stays true, so the next call tries again even though the audio has
        // already rejoined.
        midiToRejoin_ = !midi_.reopen(error);
        if (!midiToRejoin_) {
            report("midi " + midi_.description());
        }
    }
}

bool LiveHost::rejoinServer() {
    // libjack opens no client in good order while one of the server that
    // went away is still open; those hold nothing but memory now.
    output_->stop();
    if (midi_.onJack()) {
        midi_.close();
    }
    // Whatever rate the server runs at now: the audio object follows it.
    AudioOutputSettings settings = outputSettings_;
    settings.system = "jack";
    settings.rate = 0;
    std::string error;
    std::unique_ptr<AudioOutput> output = JackOutput::open(settings, error);
    if (output == nullptr) {
        return false;
    }
    output_ = std::move(output);
    followRate();
    if (!output_->start(*engine_, error)) {
        report("audio " + error);
    }
    return true;
}

void LiveHost::sendShape(const std::string& text) {
    engine_->shapes().publish(text);
}

// Texts from the panel are reported here. Callers of sendShape(), such as the window's flood of
// texts, bypass the report.
void LiveHost::editorSetShape(const std::string& text) {
    sendShape(text);
    report("shape " + text);
}

}  // namespace corvane::live
