// An LV2 instrument played through lilv as a host plays it: instantiated at
// a sample rate with the features instruments ask for, every port connected,
// MIDI sent in the atom sequence of the next block, the first audio output
// read back.
#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "player.h"

namespace corvane::lv2bench {

struct InstrumentSettings {
    std::string uri;
    // The bundle that holds the plug-in, loaded alone; empty: the plug-ins
    // installed on the machine.
    std::string bundleDirectory;
    double sampleRate = 48000.0;  // Hz
    uint32_t blockSize = 64;      // samples per run at most
    // Control inputs by symbol; the others keep their defaults.
    std::map<std::string, float> controls;
    // Control inputs by port index, for a plug-in whose indices are known.
    std::map<uint32_t, float> controlsAt;
};

class LilvInstrument final : public Player {
  public:
    // Null with a one-line reason on failure.
    static std::unique_ptr<LilvInstrument> open(const InstrumentSettings& settings,
                                                std::string& error);
    ~LilvInstrument() override;
    LilvInstrument(const LilvInstrument&) = delete;
    LilvInstrument& operator=(const LilvInstrument&) = delete;

    void sendMidi(uint8_t status, uint8_t data1, uint8_t data2) override;
    // The first audio output's samples.
    const float* run(uint32_t frames) override;

  private:
    struct Work {
        std::vector<uint8_t> bytes;
    };
    LilvInstrument() = default;
    bool instantiate(const InstrumentSettings& settings, std::string& error);
    bool connectPorts(const LilvPlugin* plugin, const InstrumentSettings& settings,
                      std::string& error);
    void writeInput();
    void runWorker();

    static LV2_URID map(LV2_URID_Map_Handle self, const char* uri);
    static const char* unmap(LV2_URID_Unmap_Handle self, LV2_URID urid);
    static LV2_Worker_Status schedule(LV2_Worker_Schedule_Handle self, uint32_t size,
                                      const void* data);
    static LV2_Worker_Status respond(LV2_Worker_Respond_Handle self, uint32_t size,
                                     const void* data);
    LV2_URID urid(const char* uri);

    LilvWorld* world_ = nullptr;
    LilvInstance* instance_ = nullptr;
    const LV2_Worker_Interface* worker_ = nullptr;
    std::vector<std::string> uris_;  // URID n is uris_[n - 1]

    // Looked up once: the map is a list, too slow for every block.
    LV2_URID sequenceType_ = 0;
    LV2_URID midiType_ = 0;
    LV2_URID chunkType_ = 0;
    LV2_URID_Map map_{};
    LV2_URID_Unmap unmap_{};
    LV2_Worker_Schedule schedule_{};
    int32_t blockLength_ = 0;
    float sampleRate_ = 0.0f;
    std::vector<uint8_t> options_;  // LV2_Options_Option records, ended by a zero one
    std::vector<LV2_Feature> featureRecords_;
    std::vector<const LV2_Feature*> features_;

    std::vector<float> controls_;               // by port index
    std::vector<std::vector<float>> signals_;   // audio and CV buffers, by port index
    std::vector<std::vector<uint64_t>> atoms_;  // atom buffers, 8-byte aligned
    std::vector<uint32_t> atomInputs_;          // port indices
    std::vector<uint32_t> atomOutputs_;
    const float* output_ = nullptr;
    std::vector<std::array<uint8_t, 3>> pending_;  // MIDI for the next block
    std::deque<Work> work_;                        // scheduled, not yet done
    std::deque<Work> responses_;                   // done, for after the run
};

}  // namespace corvane::lv2bench
