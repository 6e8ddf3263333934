// The test host's side of the wave messages: a patch:Set forged for the
// UI's port event, and the UI's writes read back.
#pragma once

#include <lv2/urid/urid.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane::lv2test {

// One port write of the UI, as it gave it.
struct PortWrite {
    uint32_t port = 0;
    uint32_t format = 0;
    std::vector<uint8_t> bytes;
};

// The text of a patch:Set of the wave on the control port in atom:eventTransfer.
std::optional<std::string> waveSetText(const PortWrite& write, LV2_URID_Map& map);
// Whether it is a patch:Get of the wave on the control port in atom:eventTransfer.
bool isWaveGet(const PortWrite& write, LV2_URID_Map& map);
// A patch:Set of the wave holding text, as the DSP sends it: the atom's bytes.
std::vector<uint64_t> waveSet(const std::string& text, LV2_URID_Map& map);

}  // namespace corvane::lv2test
