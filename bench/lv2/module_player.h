// The module alone, as our hosts play it on the host core: one audio object
// made from the module file, its Pitch from the host's voice, its output
// times the voice's envelope. What the LV2 instrument's one voice is
// measured against.
#pragma once

#include <memory>
#include <string>

#include "core/audio_session.h"
#include "core/module_library.h"
#include "core/voice.h"
#include "player.h"

namespace corvane::lv2bench {

class ModulePlayer final : public Player {
  public:
    // Null with a one-line reason on failure.
    static std::unique_ptr<ModulePlayer> open(const std::string& modulePath, double sampleRate,
                                              int32_t blockSize, std::string& error);
    void sendMidi(uint8_t status, uint8_t data1, uint8_t data2) override;
    const float* run(uint32_t frames) override;

  private:
    ModulePlayer(std::unique_ptr<host::ModuleLibrary> library, double sampleRate);

    std::unique_ptr<host::ModuleLibrary> library_;
    std::unique_ptr<host::AudioSession> audio_;
    host::Voice voice_;
    float* pitch_ = nullptr;
    const float* output_ = nullptr;
    std::vector<float> played_;
};

}  // namespace corvane::lv2bench
