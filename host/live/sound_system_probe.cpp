// The probes open a client of their own and close it at once.
#include "live/sound_system_probe.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <cstdarg>

namespace corvane::live {
namespace {

extern "C" void quietJack(const char*) {}

extern "C" void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietSoundLibraries() {
    // The handlers are process-wide and not tied to a client, so they already cover the open calls
    // of the probes below, which fail noisily when no system answers.
    jack_set_error_function(quietJack);
    jack_set_info_function(quietJack);
    snd_lib_error_set_handler(quietAlsa);
}

bool jackServerRunning() {
    jack_status_t status;
    // JackNoStartServer keeps the library from launching a server itself, which would turn the
    // question into its own answer.
    jack_client_t* client =
        jack_client_open("corvane-host-probe", JackNoStartServer, &status, nullptr);
    if (client == nullptr) {
        return false;
    }
    jack_client_close(client);
    return true;
}

bool alsaSequencerAvailable() {
    snd_seq_t* sequencer = nullptr;
    // A negative result is an error code and leaves no handle to close.
    if (snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_INPUT, 0) < 0) {
        return false;
    }
    snd_seq_close(sequencer);
    return true;
}

}  // namespace corvane::live
