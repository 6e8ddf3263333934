// Which sound system plays: the one asked for, or under "auto" the first
// with an output, JACK first when a server runs.
#include "live/audio_output.h"

#include "live/jack_output.h"
#include "live/rtaudio_output.h"
#include "live/sound_system_probe.h"

namespace corvane::live {
namespace {

// Tries the sound systems in the order of a table and returns the first stream that opens.
// openAudioOutput() picks the rows that match the settings and openOn() maps each to its backend,
// so a new system needs an enumerator, a row and a case.
enum class System { kJack, kPulse, kAlsa };

struct SystemName {
    const char* option;
    System system;
};
// The order of the rows is the order in which "auto" tries them.
constexpr SystemName kSystems[] = {
    {"jack", System::kJack}, {"pulse", System::kPulse}, {"alsa", System::kAlsa}};

std::unique_ptr<AudioOutput> openOn(System system, const AudioOutputSettings& settings,
                                    std::string& error) {
    switch (system) {
        case System::kJack:
            return JackOutput::open(settings, error);
        case System::kPulse:
            return RtAudioOutput::open(RtAudio::LINUX_PULSE, settings, error);
        case System::kAlsa:
            return RtAudioOutput::open(RtAudio::LINUX_ALSA, settings, error);
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<AudioOutput> openAudioOutput(const AudioOutputSettings& settings,
                                             std::string& error) {
    for (const SystemName& system : kSystems) {
        if (settings.system != "auto" && settings.system != system.option) {
            continue;
        }
        // JACK without a server would only print its complaints.
        if (system.system == System::kJack && !jackServerRunning()) {
            if (settings.system == "jack") {
                error = "no JACK server is running";
                return nullptr;
            }
            continue;
        }
        // Kept apart from error, so that a system passed over under "auto" leaves no message
        // behind when a later one opens or none does.
        std::string reason;
        if (std::unique_ptr<AudioOutput> output = openOn(system.system, settings, reason)) {
            return output;
        }
        // Only "auto" without a device moves on to the next system; once a system or a device was
        // named, the first failure to open ends the search with its reason.
        if (settings.system != "auto" || !settings.device.empty()) {
            error = reason;
            return nullptr;
        }
    }
    return nullptr;
}

}  // namespace corvane::live
