// The audio object played from the worklet.
#include "web/web_audio.h"

#include <algorithm>
#include <cstring>

#include "core/allocation_counter.h"

namespace corvane::host {
namespace {

constexpr unsigned kWantedPins = kShapePin | kPitchPin | kSyncPin | kOutputPin;
constexpr float kSyncRest = 0.0f;  // Sync's value with no square

}  // namespace

// Opens the session first and looks up its pins second. The constructor uses the pin indices
// without testing them, so a missing wanted pin has to end here. An empty answer from missing
// means that all four were found; otherwise it is the reason, and the session goes with the local
// pointer.
std::unique_ptr<WebAudio> WebAudio::create(const ModuleEntryPoints& module, float sampleRate,
                                           std::string& error) {
    AudioSettings settings;
    settings.sampleRate = sampleRate;
    settings.blockSize = kWebRenderFrames;
    std::unique_ptr<AudioSession> audio = AudioSession::create(module, settings, error);
    if (audio == nullptr) {
        return nullptr;
    }
    const ProductPins pins = ProductPins::find(*audio, true);
    error = pins.missing(kWantedPins);
    if (!error.empty()) {
        return nullptr;
    }
    return std::unique_ptr<WebAudio>(new WebAudio(std::move(audio), pins, sampleRate));
}

// audio is moved from in the first initializer, so the later ones read through audio_, which must
// stay declared before them. The buffer and variable pointers are fetched once and used by every
// render.
WebAudio::WebAudio(std::unique_ptr<AudioSession> audio, const ProductPins& pins, float sampleRate)
    : audio_(std::move(audio)),
      pins_(pins),
      pitchBuffer_(audio_->signal(pins.pitch)),
      syncBuffer_(audio_->signal(pins.sync)),
      outputBuffer_(audio_->signal(pins.output)),
      shapeVariable_(audio_->pins()[static_cast<std::size_t>(pins.shape)].variable),
      voiceSettings_{sampleRate},
      voice_(voiceSettings_) {
    // The object calls the host from inside render too; the log would allocate.
    audio_->keepRequests(false);
}

WebAudio::~WebAudio() {
    audio_->close();
}

bool WebAudio::setWaveText(int32_t length) {
    if (length < 0 || length > kWebTextCapacity) {
        return false;
    }
    AllocationScope scope;
    // spareIndex gives 0 while playing_ is -1 or 1, and 1 while it is 0, so the copy never lands
    // in the text being played. A second text before the next render overwrites the first.
    TextBuffer& spare = texts_[spareIndex()];
    std::memcpy(spare.data(), textInput_.data(), static_cast<std::size_t>(length));
    spare[static_cast<std::size_t>(length)] = '\0';
    fresh_ = true;
    allocations_ += scope.allocations();
    return true;
}

void WebAudio::midi(const uint8_t* bytes, int32_t count) {
    AllocationScope scope;
    // A negative count becomes 0 here, since the cast alone would turn it into a huge length.
    midi_.feed(bytes, static_cast<std::size_t>(std::max(count, 0)),
               [this](const NoteMessage& message) { voice_.take(message); });
    allocations_ += scope.allocations();
}

void WebAudio::setEnvelope(double attackMs, double releaseMs) {
    voiceSettings_.attackMs = std::max(attackMs, 0.0);
    voiceSettings_.releaseMs = std::max(releaseMs, 0.0);
    voice_.retune(voiceSettings_);
}

void WebAudio::setDrone(bool on) {
    voiceSettings_.drone = on;
    voice_.retune(voiceSettings_);
}

void WebAudio::setSync(bool on) {
    // Render fills the sync buffer only while syncing_ is set, so the last block's square would
    // stay there without this reset.
    if (syncing_ && !on) {
        audio_->setSignal(pins_.sync, kSyncRest);
    }
    syncing_ = on;
}

void WebAudio::setSyncRaise(float raise) {
    syncRaise_ = std::clamp(raise, 0.0f, 1.0f);
}

void WebAudio::holdPitch(bool on, float value) {
    holding_ = on;
    heldPitch_ = value;
}

void WebAudio::takeText() {
    if (!fresh_) {
        return;
    }
    fresh_ = false;
    // The spare turns into the playing text, which moves the next write to the other buffer: from
    // -1 the index goes 0, 1, 0.
    playing_ = static_cast<int>(spareIndex());
    // The variable receives this address, not the characters, so the buffer must stay unchanged
    // while it is playing.
    const char* text = texts_[static_cast<std::size_t>(playing_)].data();
    // As any host does: the text in place first, then the pin's status change.
    std::memcpy(shapeVariable_, &text, sizeof text);
    audio_->notifyPin(pins_.shape, kPinStatusChanged);
}

const float* WebAudio::render() {
    AllocationScope scope;
    takeText();
    // The object reads Pitch once a process call.
    double pitch = holding_ ? heldPitch_ : voice_.pitch();
    if (syncing_) {
        syncSquare_.fill(syncBuffer_, kWebRenderFrames, voice_.frequency(),
                         voiceSettings_.sampleRate);
        // syncRaise_ is a share from 0 to 1, so 0.5 raises the pitch by half of kMostRaiseOctaves.
        pitch = SyncSquare::raised(pitch, syncRaise_ * SyncSquare::kMostRaiseOctaves);
    }
    std::fill(pitchBuffer_, pitchBuffer_ + kWebRenderFrames, static_cast<float>(pitch));
    audio_->process(0, kWebRenderFrames);
    // The gain is stepped once a frame even while a pitch is held, though the held output leaves
    // it out.
    for (int32_t i = 0; i < kWebRenderFrames; ++i) {
        const float gain = voice_.nextGain();
        samples_[static_cast<std::size_t>(i)] =
            holding_ ? outputBuffer_[i] : outputBuffer_[i] * gain;
    }
    allocations_ += scope.allocations();
    return samples_.data();
}

}  // namespace corvane::host
