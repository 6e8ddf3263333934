// Voice allocation and the objects' blocks.
#include "lv2/dsp/voice_bank.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace corvane::lv2 {
namespace {

constexpr uint8_t kKindMask = 0xF0;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kAllNotesOff = 123;
// The module's Pitch pin spans -10 V to +10 V.
constexpr double kLowestPitch = -1.0;
constexpr double kHighestPitch = 1.0;

float volts(const float* cv, int32_t i) {
    if (cv == nullptr) {
        return 0.0f;
    }
    const float value = cv[i];
    return std::isfinite(value) ? value : 0.0f;
}

// Whether a CV input holds one value over the block, as a port connected to
// a buffer that nothing moves does: then the value is taken once, not once a
// sample. The samples are compared as bits, each with the next, which the
// library does many at a time; a block that differs only in the sign of a
// zero, or holds NaNs of different bits, takes the per-sample path and gives
// the same values.
bool steady(const float* cv, int32_t offset, int32_t count) {
    return count <= 1 || std::memcmp(cv + offset, cv + offset + 1,
                                     static_cast<std::size_t>(count - 1) * sizeof(float)) == 0;
}

host::NoteMessage allNotesOff() {
    return {kControlChange, kAllNotesOff, 0};
}

}  // namespace

std::unique_ptr<VoiceBank> VoiceBank::create(const host::ModuleEntryPoints& module,
                                             double sampleRate, std::string& error) {
    std::unique_ptr<VoiceBank> bank(new VoiceBank(sampleRate));
    host::AudioSettings settings;
    settings.sampleRate = static_cast<float>(sampleRate);
    settings.blockSize = kBlockSize;
    host::VoiceSettings voice = controls::kVoiceDefaults;
    voice.sampleRate = sampleRate;
    for (Player& player : bank->players_) {
        player.audio = host::AudioSession::create(module, settings, error);
        if (player.audio == nullptr) {
            return nullptr;
        }
        host::AudioSession& audio = *player.audio;
        // The object calls the host from run's thread too; the log would allocate.
        audio.keepRequests(false);
        player.pins = host::ProductPins::find(audio, true);
        error = player.pins.missing(host::kAllProductPins);
        if (!error.empty()) {
            return nullptr;
        }
        player.pitch = audio.signal(player.pins.pitch);
        player.sync = audio.signal(player.pins.sync);
        player.output = audio.signal(player.pins.output);
        player.shapeVariable = audio.pins()[static_cast<std::size_t>(player.pins.shape)].variable;
        player.voice.emplace(voice);
        std::fill(player.sync, player.sync + kBlockSize, 0.0f);
        player.syncAtRest = true;
    }
    bank->mute_ = MuteSwitch::read(
        bank->players_[0].audio->pins()[static_cast<std::size_t>(bank->players_[0].pins.mute)]);
    return bank;
}

void VoiceBank::setShape(const char* text) {
    for (Player& player : players_) {
        // As any host does: the text in place first, then the pin's status change.
        std::memcpy(player.shapeVariable, &text, sizeof text);
        player.audio->notifyPin(player.pins.shape, host::kPinStatusChanged);
    }
}

void VoiceBank::setMute(bool muted) {
    for (Player& player : players_) {
        player.audio->setChoice(player.pins.mute, mute_.value(muted));
    }
}

void VoiceBank::setVoiceCount(int32_t count) {
    count = std::clamp<int32_t>(count, 1, controls::kMostVoices);
    if (count == count_) {
        return;
    }
    // Voices left out release their notes; a single voice starts afresh too,
    // so that it holds only what it is given from now on.
    for (int32_t i = count == 1 ? 0 : count; i < controls::kMostVoices; ++i) {
        players_[static_cast<std::size_t>(i)].voice->take(allNotesOff());
    }
    count_ = count;
}

void VoiceBank::retune(const host::VoiceSettings& settings) {
    for (Player& player : players_) {
        player.voice->retune(settings);
    }
}

VoiceBank::Player& VoiceBank::chooseFor(int note) {
    // A voice already holding the note plays it again; then a voice at rest,
    // then one in its release, then the oldest held: oldest first in each.
    auto rank = [note](const Player& player) {
        const host::Voice& voice = *player.voice;
        if (voice.gate() && voice.note() == note) {
            return 0;
        }
        return voice.silent() ? 1 : (voice.gate() ? 3 : 2);
    };
    Player* chosen = &players_[0];
    for (int32_t i = 1; i < count_; ++i) {
        Player& candidate = players_[static_cast<std::size_t>(i)];
        const int a = rank(candidate);
        const int b = rank(*chosen);
        if (a < b || (a == b && candidate.startedAt < chosen->startedAt)) {
            chosen = &candidate;
        }
    }
    return *chosen;
}

void VoiceBank::take(const host::NoteMessage& message) {
    const uint8_t kind = message.status & kKindMask;
    if (count_ == 1) {
        players_[0].voice->take(message);
        return;
    }
    if (kind == kNoteOn && message.data2 > 0) {
        Player& player = chooseFor(message.data1 & 0x7F);
        player.voice->take(allNotesOff());
        player.voice->take(message);
        player.startedAt = ++notesGiven_;
        return;
    }
    // Note-offs, bend and the all-notes messages reach every voice; each
    // releases only the notes it holds.
    for (Player& player : players_) {
        player.voice->take(message);
    }
}

void VoiceBank::render(float* out, int32_t offset, int32_t count, const VoiceInputs& inputs) {
    bool first = true;
    for (Player& player : players_) {
        if (!player.voice->silent()) {
            play(player, out, offset, count, inputs, first);
            first = false;
        }
    }
    if (first) {
        std::fill(out + offset, out + offset + count, 0.0f);
    }
}

void VoiceBank::play(Player& player, float* out, int32_t offset, int32_t count,
                     const VoiceInputs& inputs, bool first) {
    host::Voice& voice = *player.voice;
    double pitch = voice.pitch();
    // Without CV, or with CV that holds still, the buffers take one value a
    // block: the plain case costs no more than the module's own work.
    if (inputs.hardSync) {
        player.square.fill(player.sync, count, voice.frequency(), sampleRate_);
        pitch = host::SyncSquare::raised(pitch, inputs.sweepOctaves);
        player.syncAtRest = false;
    } else if (inputs.syncVolts != nullptr && !steady(inputs.syncVolts, offset, count)) {
        for (int32_t i = 0; i < count; ++i) {
            player.sync[i] = volts(inputs.syncVolts, offset + i) /
                             static_cast<float>(host::AudioSession::kVoltsPerUnit);
        }
        player.syncAtRest = false;
    } else if (inputs.syncVolts != nullptr && volts(inputs.syncVolts, offset) != 0.0f) {
        std::fill(player.sync, player.sync + count,
                  volts(inputs.syncVolts, offset) /
                      static_cast<float>(host::AudioSession::kVoltsPerUnit));
        player.syncAtRest = false;
    } else if (!player.syncAtRest) {
        std::fill(player.sync, player.sync + kBlockSize, 0.0f);
        player.syncAtRest = true;
    }
    if (inputs.pitchVolts == nullptr || steady(inputs.pitchVolts, offset, count)) {
        const double value =
            pitch + volts(inputs.pitchVolts, offset) / host::AudioSession::kVoltsPerUnit;
        std::fill(player.pitch, player.pitch + count,
                  static_cast<float>(std::clamp(value, kLowestPitch, kHighestPitch)));
    } else {
        for (int32_t i = 0; i < count; ++i) {
            const double value =
                pitch + volts(inputs.pitchVolts, offset + i) / host::AudioSession::kVoltsPerUnit;
            player.pitch[i] = static_cast<float>(std::clamp(value, kLowestPitch, kHighestPitch));
        }
    }
    player.audio->process(0, count);
    float* target = out + offset;
    for (int32_t i = 0; i < count; ++i) {
        const float sample = player.output[i] * voice.nextGain();
        target[i] = first ? sample : target[i] + sample;
    }
}

void VoiceBank::releaseAll() {
    for (Player& player : players_) {
        player.voice->take(allNotesOff());
    }
}

}  // namespace corvane::lv2
