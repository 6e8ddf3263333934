// A small LV2 host on lilv for the plug-in's tests: it loads the bundle,
// instantiates the plug-in with urid:map and the worker's schedule, sends
// MIDI and patch messages, runs blocks and keeps what the notify port said.
// The worker's messages run on the test's thread once run has returned (and
// every allocation made inside run is counted), or on a thread of the rig's
// own, handed over through a ring as a real-time host does.
#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/spsc_ring.h"
#include "lv2/plugin_names.h"

namespace corvane::testing {

// The world, the bundle and the URIs, shared by the instances of a test.
class PluginWorld {
  public:
    PluginWorld();
    ~PluginWorld();
    PluginWorld(const PluginWorld&) = delete;
    PluginWorld& operator=(const PluginWorld&) = delete;

    ::LilvWorld* world() const { return world_; }
    const LilvPlugin* plugin() const { return plugin_; }
    LV2_URID_Map* map() { return &map_; }
    LV2_URID_Unmap* unmap() { return &unmap_; }
    LV2_URID id(const std::string& uri);
    // The presets by their labels.
    std::map<std::string, const LilvNode*> presets() const;

  private:
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);
    static const char* unmapUri(LV2_URID_Unmap_Handle handle, LV2_URID urid);

    ::LilvWorld* world_;
    const LilvPlugin* plugin_ = nullptr;
    LilvNodes* presets_ = nullptr;
    std::map<std::string, LV2_URID> ids_;
    std::vector<std::string> uris_;
    LV2_URID_Map map_{this, mapUri};
    LV2_URID_Unmap unmap_{this, unmapUri};
};

enum class WorkerThread { afterRun, ownThread };

class LilvRig {
  public:
    static constexpr double kSampleRate = 48000.0;
    static constexpr uint32_t kMostFrames = 4096;
    static constexpr uint32_t kNotifyBytes = 65536;
    static constexpr uint32_t kControlBytes = 1u << 20;  // room for an over-long wave text

    explicit LilvRig(PluginWorld& world, WorkerThread worker = WorkerThread::afterRun,
                     double sampleRate = kSampleRate);
    ~LilvRig();
    LilvRig(const LilvRig&) = delete;
    LilvRig& operator=(const LilvRig&) = delete;

    bool ready() const { return instance_ != nullptr; }

    void setControl(lv2::Port port, float value) { controls_[port] = value; }
    // The CV ports read these buffers (kMostFrames samples) once connected.
    std::vector<float>& connectCv(lv2::Port port);

    // Events for the next block, at a frame of it.
    void midi(const std::vector<uint8_t>& bytes, int64_t frame = 0);
    void noteOn(int note, int velocity = 100, int64_t frame = 0) {
        midi({0x90, static_cast<uint8_t>(note), static_cast<uint8_t>(velocity)}, frame);
    }
    void noteOff(int note, int64_t frame = 0) {
        midi({0x80, static_cast<uint8_t>(note), 0}, frame);
    }
    void setWave(const std::string& text);
    // A patch:Set of the wave property whose value is an int instead.
    void setWaveToNumber(int32_t value);
    void getWave();

    // Runs one block of at most kMostFrames and the worker's messages after
    // it; the block's output.
    std::vector<float> run(uint32_t frames);
    // Only the block, on any one thread: nothing kept, nothing allocated.
    void runBlock(uint32_t frames);
    // With the worker on its own thread: until it has taken every message.
    void waitForWorker() const;
    // Runs blocks of `block` frames until `frames` are played.
    std::vector<float> play(uint32_t frames, uint32_t block = 256);

    // The wave texts the notify port sent as patch:Set since the last call.
    std::vector<std::string> takeNotifiedWaves();

    // Allocations made inside run so far.
    int64_t runAllocations() const { return runAllocations_; }

    // The plug-in's state, and a state given to it.
    LilvState* saveState();
    void restore(const LilvState* state);
    void loadPreset(const LilvNode* preset);

  private:
    struct WorkMessage {
        uint32_t size = 0;
        std::array<uint8_t, 4096> bytes{};  // as much as a host's ring takes at once
    };

    static LV2_Worker_Status scheduleWork(LV2_Worker_Schedule_Handle handle, uint32_t size,
                                          const void* data);
    void beginEvents();
    void runWorker();

    PluginWorld& world_;
    LilvInstance* instance_ = nullptr;
    const LV2_Worker_Interface* worker_ = nullptr;
    LV2_Worker_Schedule schedule_{this, scheduleWork};
    LV2_Feature mapFeature_;
    LV2_Feature unmapFeature_;
    LV2_Feature scheduleFeature_;
    std::array<const LV2_Feature*, 4> features_{};

    std::array<float, lv2::kPortCount> controls_{};
    std::map<uint32_t, std::vector<float>> cv_;
    std::vector<float> output_;
    std::vector<uint64_t> control_;  // the atom sequence in, 8-byte aligned
    std::vector<uint64_t> notify_;
    LV2_Atom_Forge forge_{};
    LV2_Atom_Forge_Frame sequence_{};
    std::vector<std::vector<uint8_t>> work_;
    // Mapped once: a lookup by name allocates, and runBlock's thread must not.
    struct {
        LV2_URID midiEvent, patchSet, patchGet, patchProperty, patchValue, wave, atomObject,
            atomString;
    } uris_;
    const WorkerThread workerThread_;
    std::unique_ptr<host::SpscRing<WorkMessage, 64>> ring_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> pending_{0};  // messages pushed and not yet worked
    std::thread workerLoop_;
    std::vector<std::string> notified_;
    int64_t runAllocations_ = 0;
};

// `corvane-host render` of the built tree: the samples it writes, with
// the options given (--preset NAME, --pitch P, --seconds S ...).
std::vector<float> hostRender(const std::string& options);

}  // namespace corvane::testing
