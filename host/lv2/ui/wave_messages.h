// The wave's patch messages between the UI and the DSP: patch:Set and
// patch:Get of the wave property, written with the atom forge and read with
// the atom utilities.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane::lv2 {

class WaveMessages {
  public:
    explicit WaveMessages(LV2_URID_Map& map);
    ~WaveMessages();
    WaveMessages(const WaveMessages&) = delete;
    WaveMessages& operator=(const WaveMessages&) = delete;

    // The format both sides give port writes and port events.
    LV2_URID eventTransfer() const { return eventTransfer_; }

    // A patch:Set of the wave holding text, or a patch:Get of the wave; the
    // atom lives until the next message is written.
    const LV2_Atom& setMessage(const std::string& text);
    const LV2_Atom& getMessage();

    // The text of a patch:Set of the wave in a port event of `size` bytes;
    // nothing for any other message or a value that is not a string.
    std::optional<std::string> waveSet(const void* buffer, uint32_t size) const;

  private:
    // The forge stays out of this header: its field names clash with
    // Xlib's macros.
    struct Forge;

    void startMessage(std::size_t room);
    const LV2_Atom& message() const;

    std::unique_ptr<Forge> forge_;
    std::vector<uint64_t> buffer_;  // 64-bit words: atoms are aligned on 8 bytes
    LV2_URID eventTransfer_;
    LV2_URID patchSet_;
    LV2_URID patchGet_;
    LV2_URID patchProperty_;
    LV2_URID patchValue_;
    LV2_URID wave_;
};

}  // namespace corvane::lv2
