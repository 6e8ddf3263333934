// The module's audio object block by block, with the host core's voice.
#include "module_player.h"

#include <algorithm>

#include "core/product_pins.h"

namespace corvane::lv2bench {

// Plays one audio object from a module file, shaped by a host voice. open hands out a player only
// when every checked step worked; after that sendMidi changes just the voice, and run feeds the
// voice's pitch to the object and applies its gain to the output. library_ is declared before
// audio_, so the session is destroyed before the library whose entry points it was made from.
ModulePlayer::ModulePlayer(std::unique_ptr<host::ModuleLibrary> library, double sampleRate)
    : library_(std::move(library)), voice_(host::VoiceSettings{sampleRate}) {}

std::unique_ptr<ModulePlayer> ModulePlayer::open(const std::string& modulePath, double sampleRate,
                                                 int32_t blockSize, std::string& error) {
    std::unique_ptr<host::ModuleLibrary> library = host::ModuleLibrary::open(modulePath, error);
    if (library == nullptr) {
        return nullptr;
    }
    std::unique_ptr<ModulePlayer> player(new ModulePlayer(std::move(library), sampleRate));
    const host::AudioSettings settings{static_cast<float>(sampleRate), blockSize};
    player->audio_ = host::AudioSession::create(player->library_->entryPoints(), settings, error);
    if (player->audio_ == nullptr) {
        return nullptr;
    }
    const host::ProductPins pins = host::ProductPins::find(*player->audio_);
    // An empty string means that both pins were found, so error is left empty on success.
    error = pins.missing(host::kPitchPin | host::kOutputPin);
    if (!error.empty()) {
        return nullptr;
    }
    player->audio_->keepRequests(false);
    player->pitch_ = player->audio_->signal(pins.pitch);
    player->output_ = player->audio_->signal(pins.output);
    // run writes one element per frame here, so its frames must not exceed blockSize.
    player->played_.assign(static_cast<std::size_t>(blockSize), 0.0f);
    return player;
}

void ModulePlayer::sendMidi(uint8_t status, uint8_t data1, uint8_t data2) {
    voice_.take({status, data1, data2});
}

const float* ModulePlayer::run(uint32_t frames) {
    // The pitch is read once and holds for the whole block, while the gain moves sample by sample.
    std::fill(pitch_, pitch_ + frames, static_cast<float>(voice_.pitch()));
    audio_->process(0, static_cast<int32_t>(frames));
    for (uint32_t i = 0; i < frames; ++i) {
        played_[i] = output_[i] * voice_.nextGain();
    }
    return played_.data();
}

}  // namespace corvane::lv2bench
