// The render loop shared by the render command and play scripts.
#include "cli/audio_render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "cli/interrupt_cleanup.h"
#include "cli/progress_line.h"
#include "cli/wav_file.h"
#include "core/product_pins.h"

namespace corvane::host {
namespace {

// Resolves the module's pins, refuses to start when one the settings need is missing, and sets the
// steady inputs once. The loop then fills the streaming pin buffers for a block, has the session
// process it, and copies the output pin into a gather buffer. Full chunks go through passChunk,
// which raises the peak, writes, and looks for a SIGPIPE. The file is committed only after the
// last chunk has passed, so each earlier return leaves it uncommitted.
constexpr float kSyncHigh = 0.5f;   // 5 V
constexpr float kSyncLow = -0.5f;   // -5 V: each rise to kSyncHigh crosses zero
constexpr float kFullScale = 1.0f;  // 0 dBFS
// Samples gathered before they go to the file: small blocks cost little more
// than the module's own work.
constexpr std::size_t kChunkSamples = 16384;

// The pins the render drives; the wave, the switch and the sync only when
// the settings set them.
unsigned wantedPins(const RenderSettings& settings) {
    // resetSync adds no bit here: a module without a sync pin is still accepted, and drivePins
    // tests that index itself.
    unsigned wanted = kOutputPin | kPitchPin;
    wanted |= settings.hasWave ? kShapePin : 0u;
    wanted |= settings.setMute ? kMutePin : 0u;
    wanted |= settings.syncHz > 0.0 ? kSyncPin : 0u;
    return wanted;
}

// A square wave that starts high and rises through zero at every period.
void fillSync(float* buffer, int32_t count, int64_t firstSample, const RenderSettings& settings) {
    // The phase comes from the absolute sample number, not a running sum, so blocks join without a
    // seam. At 750 Hz and 48000 Hz a sample is 1/64 cycle: samples 0 to 31 are high, 32 to 63 low,
    // and 64 is high again.
    const double cyclesPerSample = settings.syncHz / settings.sampleRate;
    for (int32_t i = 0; i < count; ++i) {
        const double cycles = static_cast<double>(firstSample + i) * cyclesPerSample;
        buffer[i] = cycles - std::floor(cycles) < 0.5 ? kSyncHigh : kSyncLow;
    }
}

void drivePins(AudioSession& session, const RenderSettings& settings, const ProductPins& pins) {
    if (settings.hasWave) {
        session.setText(pins.shape, settings.waveText);
    }
    if (settings.setMute) {
        session.setChoice(pins.mute, settings.mute);
    }
    // A streaming pin gets its buffer refilled before each block by renderAudio; a steady pitch is
    // set once here and the loop leaves it alone.
    if (settings.sweep) {
        session.notifyPin(pins.pitch, kPinStatusStreaming);
    } else {
        session.setSignal(pins.pitch, static_cast<float>(settings.pitchFrom));
    }
    if (settings.syncHz > 0.0) {
        session.notifyPin(pins.sync, kPinStatusStreaming);
    } else if (settings.resetSync && pins.sync >= 0) {
        session.setSignal(pins.sync, 0.0f);
    }
}

float largestMagnitude(const float* samples, std::size_t count) {
    float largest = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const float magnitude = std::fabs(samples[i]);
        // A NaN compares false, so it is passed over and does not show in the peak.
        largest = magnitude > largest ? magnitude : largest;
    }
    return largest;
}

// Hands gathered samples to the file; false with the reason when that fails
// or a SIGPIPE asked to stop.
bool passChunk(WavFile& file, const float* samples, std::size_t count, float& peak,
               std::string& error) {
    peak = std::max(peak, largestMagnitude(samples, count));
    if (!file.write(samples, count, error)) {
        return false;
    }
    // The signal handler only sets a flag, so a long render has to poll it; it ends here at the
    // next chunk.
    if (pipeSignalled()) {
        error = "stopped by SIGPIPE; nothing written";
        return false;
    }
    return true;
}

}  // namespace

bool renderAudio(AudioSession& session, const RenderSettings& settings, RenderResult& result,
                 std::string& error) {
    const ProductPins pins = ProductPins::find(session);
    error = pins.missing(wantedPins(settings));
    if (!error.empty()) {
        return false;
    }
    drivePins(session, settings, pins);

    // At least one sample, which keeps total - 1 from going negative below and makes the loop run
    // once.
    const int64_t total =
        std::max<int64_t>(1, std::llround(settings.seconds * settings.sampleRate));
    // With blocks of 256, 1000 samples give 999 / 256 * 256 = 768. The - 1 matters for exact
    // multiples: 1024 samples also give 768, not 1024.
    const int64_t lastBlockStart = (total - 1) / settings.blockSize * settings.blockSize;
    WavFile file;
    if (!file.create(settings.output, settings.sampleRate, static_cast<uint64_t>(total), error)) {
        return false;
    }
    result.shownName = file.shownName();
    float* pitch = session.signal(pins.pitch);
    float* sync = pins.sync >= 0 ? session.signal(pins.sync) : nullptr;
    const float* output = session.signal(pins.output);
    ProgressLine progress("render", settings.quiet);
    // gathered is below kChunkSamples whenever a block is appended, so one extra block of room
    // lets the copy loop go without a bounds test.
    std::vector<float> chunk(kChunkSamples + static_cast<std::size_t>(settings.blockSize));
    float* const gather = chunk.data();
    std::size_t gathered = 0;  // a local, so that it stays in a register across the calls
    float peak = 0.0f;
    const int32_t blockSize = settings.blockSize;
    const bool sweep = settings.sweep;
    const bool syncing = settings.syncHz > 0.0;
    for (int64_t start = 0; start < total; start += blockSize) {
        const auto count = static_cast<int32_t>(std::min<int64_t>(blockSize, total - start));
        if (sweep) {
            // The first block plays the start pitch, the last one the end pitch.
            const double progress =
                lastBlockStart > 0 ? static_cast<double>(start) / lastBlockStart : 0.0;
            // The pitch moves in steps, one value a block: starts 0, 256, 512 and 768 of 1000
            // samples give progress 0, 1/3, 2/3 and 1.
            const double value =
                settings.pitchFrom + (settings.pitchTo - settings.pitchFrom) * progress;
            std::fill(pitch, pitch + count, static_cast<float>(value));
        }
        if (syncing) {
            fillSync(sync, count, start, settings);
        }
        session.process(0, count);
        for (int32_t i = 0; i < count; ++i) {
            gather[gathered + static_cast<std::size_t>(i)] = output[i];
        }
        gathered += static_cast<std::size_t>(count);
        if (gathered >= kChunkSamples) {
            if (!passChunk(file, gather, gathered, peak, error)) {
                return false;
            }
            gathered = 0;
            progress.update(start + count, total);
        }
    }
    // The remainder, which is empty when the last block filled a chunk.
    if (!passChunk(file, gather, gathered, peak, error)) {
        return false;
    }
    progress.clear();
    if (!file.commit(error)) {
        return false;
    }
    result.samples = total;
    result.peak = peak;
    return true;
}

std::string renderSummary(const RenderSettings& settings, const RenderResult& result) {
    char line[160];
    std::snprintf(line, sizeof line, ": %.3f s at %d Hz (%lld samples), peak ",
                  static_cast<double>(result.samples) / settings.sampleRate, settings.sampleRate,
                  static_cast<long long>(result.samples));
    std::string summary = "wrote " + result.shownName;
    if (!settings.preset.empty()) {
        summary += " (preset '" + settings.preset + "')";
    }
    summary += line;
    // Silence has no finite logarithm, so it gets its own text; a peak of 0.5 prints as -6.0 dBFS.
    if (result.peak > 0.0f) {
        char decibels[32];
        std::snprintf(decibels, sizeof decibels, "%+.1f dBFS", 20.0 * std::log10(result.peak));
        summary += decibels;
    } else {
        summary += "-inf dBFS (silence)";
    }
    if (result.peak > kFullScale) {
        summary += "; warning: above full scale, it clips wherever it is played or converted";
    }
    return summary;
}

bool renderClips(const RenderResult& result) {
    // Strictly above, as in renderSummary, so the two agree: a peak of exactly 1 does not count.
    return result.peak > kFullScale;
}

}  // namespace corvane::host
