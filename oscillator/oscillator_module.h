// PLACEHOLDER: replaced by the oscillator implementation.
#pragma once
#include "module/audio_module_base.h"
namespace corvane {
class OscillatorModule : public AudioModuleBase {
public:
    using AudioModuleBase::AudioModuleBase;
};
}  // namespace corvane
