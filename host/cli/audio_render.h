// Plays an audio session block by block into a WAV file, driving its pins as
// the render settings say.
#pragma once

#include <cstdint>
#include <string>

#include "cli/render_settings.h"
#include "core/audio_session.h"

namespace corvane::host {

struct RenderResult {
    int64_t samples = 0;
    float peak = 0.0f;      // the largest magnitude, 1 at full scale
    std::string shownName;  // the output as messages name it
};

// Sets the wave text (when the settings carry one), the switch, the pitch and the sync,
// then plays settings.seconds at the session's rate and block size, with a
// progress line while it runs long. The session's own rate and block size
// must be the settings'. Fails with a one-line reason.
bool renderAudio(AudioSession& session, const RenderSettings& settings, RenderResult& result,
                 std::string& error);

// "wrote FILE: 2.000 s at 48000 Hz (96000 samples), peak -0.4 dBFS", with a
// warning when the peak is above full scale.
std::string renderSummary(const RenderSettings& settings, const RenderResult& result);
bool renderClips(const RenderResult& result);

}  // namespace corvane::host
