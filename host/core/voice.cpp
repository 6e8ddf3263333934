// Last-note priority over the held notes, and a linear envelope.
#include "core/voice.h"

#include <algorithm>
#include <cmath>

namespace corvane::host {
namespace {

// Turns channel messages into a list of held notes and derives pitch, frequency and gain from it.
// take() edits the list through press() and release(), or moves the bend. pitch() and frequency()
// read the newest held note with the bend, while nextGain() must be called once per output sample,
// since the envelope steps are gains per sample.
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kPitchBend = 0xE0;
constexpr uint8_t kAllSoundOff = 120;
constexpr uint8_t kAllNotesOff = 123;
constexpr double kBendCentre = 8192.0;  // of the 14-bit bend value
constexpr double kMsPerSecond = 1000.0;

double stepFor(double ms, double sampleRate) {
    // 5 ms at 48000 Hz is 240 samples, a step of 1/240. Times under one sample, zero included,
    // jump the whole way in one step.
    const double samples = ms * sampleRate / kMsPerSecond;
    return samples >= 1.0 ? 1.0 / samples : 1.0;
}

}  // namespace

Voice::Voice(const VoiceSettings& settings)
    : drone_(settings.drone) {
    retune(settings);
}

void Voice::retune(const VoiceSettings& settings) {
    bendSemitones_ = settings.bendSemitones;
    attackStep_ = stepFor(settings.attackMs, settings.sampleRate);
    releaseStep_ = stepFor(settings.releaseMs, settings.sampleRate);
}

void Voice::take(const NoteMessage& message) {
    const uint8_t kind = message.status & 0xF0;
    // A note-on with velocity 0 is a release in MIDI, so it falls through to the next branch.
    if (kind == kNoteOn && message.data2 > 0) {
        press(message.data1 & 0x7F);
    } else if (kind == kNoteOff || kind == kNoteOn) {
        release(message.data1 & 0x7F);
    } else if (kind == kPitchBend) {
        // data2 holds the upper seven bits: 64 and 0 give 8192, no bend; 0 and 0 give -1.
        const double value = (message.data2 & 0x7F) * 128.0 + (message.data1 & 0x7F);
        bend_ = (value - kBendCentre) / kBendCentre;
    } else if (kind == kControlChange &&
               (message.data1 == kAllNotesOff || message.data1 == kAllSoundOff)) {
        count_ = 0;
    }
}

void Voice::press(int note) {
    // Taking the note out first keeps each note in the list once, so a repeated note becomes the
    // newest and 128 places always suffice.
    release(note);
    if (count_ < static_cast<int>(held_.size())) {
        held_[static_cast<std::size_t>(count_++)] = static_cast<uint8_t>(note);
    }
    lastNote_ = note;
}

void Voice::release(int note) {
    auto* const end = held_.begin() + count_;
    auto* const found = std::find(held_.begin(), end, static_cast<uint8_t>(note));
    if (found == end) {
        return;
    }
    std::copy(found + 1, end, found);
    --count_;
    // With the list empty, lastNote_ stays, so the release fades at the pitch of the note let go.
    if (count_ > 0) {
        lastNote_ = held_[static_cast<std::size_t>(count_ - 1)];
    }
}

double Voice::pitch() const {
    return kConcertPitch + (lastNote_ - kConcertNote + bend_ * bendSemitones_) / kSemitonesPerUnit;
}

double Voice::frequency() const {
    return kConcertHz * std::exp2((lastNote_ - kConcertNote + bend_ * bendSemitones_) / 12.0);
}

float Voice::nextGain() {
    if (gate()) {
        gain_ = std::min(1.0, gain_ + attackStep_);
    } else {
        gain_ = std::max(0.0, gain_ - releaseStep_);
    }
    return static_cast<float>(gain_);
}

}  // namespace corvane::host
