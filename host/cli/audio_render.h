// Plays an audio session block by block into a WAV file, driving its pins as
// the render settings say.
#pragma once

#include <cstdint>
#include <string>

#include "cli/render_settings.h"
#include "core/audio_session.h"

namespace corvane::host {

// Sets "shape" (when the settings carry a wave), "Mute", "Pitch" and "Sync",
// then plays settings.seconds at the session's rate and block size. The
// session's own rate and block size must be the settings'. Returns the
// number of samples written, or -1 with a one-line reason.
int64_t renderAudio(AudioSession& session, const RenderSettings& settings, std::string& error);

// "wrote FILE: 2.000 s, 96000 samples at 48000 Hz"
std::string renderSummary(const RenderSettings& settings, int64_t samples);

}  // namespace corvane::host
