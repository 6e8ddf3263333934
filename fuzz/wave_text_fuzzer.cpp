// Any bytes as a wave text: parsed over a fresh set and over one that holds
// far-off values, written back by both writers, read again, and built into
// the six tables. Nothing may crash, and the tables stay finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string_view>

#include "oscillator/wavetables.h"
#include "wave/wave_text.h"

namespace {

void requireFinite(const corvane::WavetableSet& tables) {
    for (const auto& table : tables) {
        for (float entry : table) {
            if (!std::isfinite(entry)) {
                std::abort();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    corvane::HarmonicLevels fresh{};
    corvane::parseWaveText(fresh, text);

    corvane::HarmonicLevels worn{};
    for (std::size_t i = 0; i < worn.size(); ++i) {
        const float odd[] = {std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::quiet_NaN(), 1e30f, -0.0f};
        worn[i].position = odd[i % 5];
        worn[i].level = odd[(i + 2) % 5];
    }
    corvane::parseWaveText(worn, text);

    for (const corvane::HarmonicLevels* levels : {&fresh, &worn}) {
        const corvane::WaveText formatted = corvane::formatWaveText(*levels);
        std::ostringstream streamed;
        corvane::streamWaveText(streamed, *levels);
        corvane::HarmonicLevels again{};
        corvane::parseWaveText(again, formatted);
        corvane::parseWaveText(again, streamed.str());
    }

    corvane::WavetableSet tables{};
    corvane::buildBandLimitedTables(fresh, corvane::radiansPerTableStep(), tables);
    requireFinite(tables);
    requireFinite(corvane::differencesOf(tables));
    return 0;
}
