// The lilv test host.
#include "host/lv2/dsp/lilv_rig.h"

#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/allocation_counter.h"

namespace corvane::testing {

// Loads one LV2 bundle into a lilv world and drives an instance of its plug-in block by block.
// PluginWorld finds the plug-in and hands out the URIDs; each LilvRig built on it borrows it by
// reference, so the world has to outlive its rigs. Events are forged into control_ between blocks,
// run lets the plug-in read them, then collects the wave texts from notify_ and hands scheduled
// messages to the worker interface. Those messages wait in work_ for the calling thread, or in
// ring_ for the rig's own thread.
PluginWorld::PluginWorld() : world_(lilv_world_new()) {
    LilvNode* bundle = lilv_new_file_uri(world_, nullptr, CORVANE_LV2_BUNDLE "/");
    lilv_world_load_bundle(world_, bundle);
    lilv_node_free(bundle);
    LilvNode* uri = lilv_new_uri(world_, lv2::kPluginUri);
    plugin_ = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), uri);
    lilv_node_free(uri);
    if (plugin_ != nullptr) {
        LilvNode* preset = lilv_new_uri(world_, LV2_PRESETS__Preset);
        presets_ = lilv_plugin_get_related(plugin_, preset);
        lilv_node_free(preset);
    }
}

PluginWorld::~PluginWorld() {
    // The preset nodes belong to the world, so they have to go before it does.
    lilv_nodes_free(presets_);
    lilv_world_free(world_);
}

// Gives each new URI the next number, counting from 1 because LV2 keeps 0 for a failed mapping.
// The URI is stored before the size is taken: the first one makes uris_ one long and gets 1, and
// unmapUri finds it again at index 0. Entries are never removed or reordered, as that would change
// the meaning of URIDs already given out.
LV2_URID PluginWorld::id(const std::string& uri) {
    const auto found = ids_.find(uri);
    if (found != ids_.end()) {
        return found->second;
    }
    uris_.push_back(uri);
    const auto urid = static_cast<LV2_URID>(uris_.size());
    ids_[uri] = urid;
    return urid;
}

LV2_URID PluginWorld::mapUri(LV2_URID_Map_Handle handle, const char* uri) {
    return static_cast<PluginWorld*>(handle)->id(uri);
}

const char* PluginWorld::unmapUri(LV2_URID_Unmap_Handle handle, LV2_URID urid) {
    const auto* self = static_cast<PluginWorld*>(handle);
    return urid >= 1 && urid <= self->uris_.size() ? self->uris_[urid - 1].c_str() : nullptr;
}

// The nodes in the result still belong to presets_ and last only as long as this object. A preset
// without a label is left out, and of two with the same label the later one replaces the earlier.
std::map<std::string, const LilvNode*> PluginWorld::presets() const {
    std::map<std::string, const LilvNode*> found;
    LilvNode* label = lilv_new_uri(world_, LILV_NS_RDFS "label");
    LILV_FOREACH(nodes, i, presets_) {
        const LilvNode* preset = lilv_nodes_get(presets_, i);
        // A preset's label may stand in a file of its own that loading the bundle does not read,
        // so its data is loaded before the label is looked up.
        lilv_world_load_resource(world_, preset);
        LilvNodes* labels = lilv_world_find_nodes(world_, preset, label, nullptr);
        if (labels != nullptr && lilv_nodes_size(labels) > 0) {
            found[lilv_node_as_string(lilv_nodes_get_first(labels))] = preset;
        }
        lilv_nodes_free(labels);
    }
    lilv_node_free(label);
    return found;
}

LilvRig::LilvRig(PluginWorld& world, WorkerThread worker, double sampleRate)
    : world_(world),
      mapFeature_{LV2_URID__map, world.map()},
      unmapFeature_{LV2_URID__unmap, world.unmap()},
      scheduleFeature_{LV2_WORKER__schedule, &schedule_},
      output_(kMostFrames),
      control_(kControlBytes / sizeof(uint64_t)),
      notify_(kNotifyBytes / sizeof(uint64_t)),
      uris_{world.id(LV2_MIDI__MidiEvent), world.id(LV2_PATCH__Set),   world.id(LV2_PATCH__Get),
            world.id(LV2_PATCH__property), world.id(LV2_PATCH__value), world.id(lv2::kWaveUri),
            world.id(LV2_ATOM__Object),    world.id(LV2_ATOM__String)},
      workerThread_(worker) {
    // The null ends the list, as LV2 requires. The list is a member because saveState and restore
    // pass it to the plug-in again.
    features_ = {&mapFeature_, &unmapFeature_, &scheduleFeature_, nullptr};
    // Both early returns leave instance_ null, which is what ready() reports; nothing that runs
    // the plug-in may be called then.
    if (world.plugin() == nullptr) {
        return;
    }
    instance_ = lilv_plugin_instantiate(world.plugin(), sampleRate, features_.data());
    if (instance_ == nullptr) {
        return;
    }
    worker_ = static_cast<const LV2_Worker_Interface*>(
        lilv_instance_get_extension_data(instance_, LV2_WORKER__interface));
    // Every control at the default the description gives.
    for (uint32_t port = 0; port < lv2::kPortCount; ++port) {
        const LilvPort* described = lilv_plugin_get_port_by_index(world.plugin(), port);
        LilvNode* fallback = nullptr;
        lilv_port_get_range(world.plugin(), described, &fallback, nullptr, nullptr);
        // A port without a default keeps the 0 that controls_ starts with.
        if (fallback != nullptr) {
            controls_[port] = lilv_node_as_float(fallback);
            lilv_node_free(fallback);
        }
    }
    for (const lv2::Port port :
         {lv2::kMutePort, lv2::kAttackPort, lv2::kReleasePort, lv2::kVoicesPort, lv2::kHardSyncPort,
          lv2::kSyncSweepPort, lv2::kBendRangePort}) {
        // The plug-in keeps this address, so setControl only has to write the array for the next
        // block to see the value.
        lilv_instance_connect_port(instance_, port, &controls_[port]);
    }
    lilv_instance_connect_port(instance_, lv2::kControlPort, control_.data());
    lilv_instance_connect_port(instance_, lv2::kNotifyPort, notify_.data());
    lilv_instance_connect_port(instance_, lv2::kOutputPort, output_.data());
    // The CV inputs start out unconnected, which a null pointer says in LV2; connectCv later puts
    // a buffer in its place.
    lilv_instance_connect_port(instance_, lv2::kPitchPort, nullptr);
    lilv_instance_connect_port(instance_, lv2::kSyncPort, nullptr);
    lv2_atom_forge_init(&forge_, world.map());
    lilv_instance_activate(instance_);
    beginEvents();
    if (workerThread_ == WorkerThread::ownThread) {
        // The ring has to exist before the thread that pops from it. It is also what scheduleWork
        // tests: as long as ring_ is null, messages go to work_ instead.
        ring_ = std::make_unique<host::SpscRing<WorkMessage, 64>>();
        workerLoop_ = std::thread([this] {
            WorkMessage message;
            while (!stopping_.load()) {
                if (ring_->pop(message)) {
                    // The respond function and its handle are null, so the plug-in's work has no
                    // way to send an answer back to run.
                    worker_->work(lilv_instance_get_handle(instance_), nullptr, nullptr,
                                  message.size, message.bytes.data());
                    // Counted down only after work has returned, so that zero in waitForWorker
                    // means the messages are finished and not merely taken off the ring.
                    pending_.fetch_sub(1);
                } else {
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                }
            }
        });
    }
}

void LilvRig::waitForWorker() const {
    while (pending_.load() > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

LilvRig::~LilvRig() {
    // The thread calls into the instance, so it is stopped and joined before the instance is
    // freed. It looks at the flag between messages; those still in the ring are dropped.
    stopping_.store(true);
    if (workerLoop_.joinable()) {
        workerLoop_.join();
    }
    if (instance_ != nullptr) {
        lilv_instance_deactivate(instance_);
        lilv_instance_free(instance_);
    }
}

std::vector<float>& LilvRig::connectCv(lv2::Port port) {
    // A map does not move its elements, so the returned reference and the connected address stay
    // good when other ports are added. Connecting the same port again sets its buffer back to
    // zeros.
    std::vector<float>& buffer = cv_[port];
    buffer.assign(kMostFrames, 0.0f);
    lilv_instance_connect_port(instance_, port, buffer.data());
    return buffer;
}

// Starts an empty sequence at the head of control_. The sequence frame is never popped: the forge
// enlarges every open frame with each write, so the header's size is right at any moment, even
// with no events at all.
void LilvRig::beginEvents() {
    lv2_atom_forge_set_buffer(&forge_, reinterpret_cast<uint8_t*>(control_.data()),
                              control_.size() * sizeof(uint64_t));
    lv2_atom_forge_sequence_head(&forge_, &sequence_, 0);
}

// Writes the time stamp, the atom header and the bytes, in that order; the write also pads to 8
// bytes. A three-byte note takes 8 + 8 + 3 + 5 = 24 bytes. Events are stored in the order of the
// calls and a sequence has to run forward in time, so callers add them by rising frame.
void LilvRig::midi(const std::vector<uint8_t>& bytes, int64_t frame) {
    lv2_atom_forge_frame_time(&forge_, frame);
    lv2_atom_forge_atom(&forge_, static_cast<uint32_t>(bytes.size()), uris_.midiEvent);
    lv2_atom_forge_write(&forge_, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Stamped at frame 0, so it belongs before any event of the same block that has a later frame.
void LilvRig::setWave(const std::string& text) {
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_frame_time(&forge_, 0);
    lv2_atom_forge_object(&forge_, &object, 0, uris_.patchSet);
    lv2_atom_forge_key(&forge_, uris_.patchProperty);
    lv2_atom_forge_urid(&forge_, uris_.wave);
    lv2_atom_forge_key(&forge_, uris_.patchValue);
    lv2_atom_forge_string(&forge_, text.c_str(), static_cast<uint32_t>(text.size()));
    // Closes the object; without this the events that follow would be counted as part of it.
    lv2_atom_forge_pop(&forge_, &object);
}

void LilvRig::setWaveToNumber(int32_t value) {
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_frame_time(&forge_, 0);
    lv2_atom_forge_object(&forge_, &object, 0, uris_.patchSet);
    lv2_atom_forge_key(&forge_, uris_.patchProperty);
    lv2_atom_forge_urid(&forge_, uris_.wave);
    lv2_atom_forge_key(&forge_, uris_.patchValue);
    lv2_atom_forge_int(&forge_, value);
    lv2_atom_forge_pop(&forge_, &object);
}

// The patch:Get carries no property, so it does not name the wave.
void LilvRig::getWave() {
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_frame_time(&forge_, 0);
    lv2_atom_forge_object(&forge_, &object, 0, uris_.patchGet);
    lv2_atom_forge_pop(&forge_, &object);
}

void LilvRig::runBlock(uint32_t frames) {
    auto* notify = reinterpret_cast<LV2_Atom_Sequence*>(notify_.data());
    // Before a run the header of an output sequence tells the plug-in how much room it has: 65536
    // less the 8 bytes of the header, 65528. The plug-in overwrites it with what it sent, so it is
    // set anew for each block.
    notify->atom.type = 0;
    notify->atom.size = kNotifyBytes - sizeof(LV2_Atom);
    lilv_instance_run(instance_, frames);
    // The plug-in has read the events by now; starting over keeps them from being sent again with
    // the next block.
    beginEvents();
}

// The inner braces end the allocation count before the host's own work begins, since the strings
// and vectors below allocate too. At most kMostFrames frames fit output_.
std::vector<float> LilvRig::run(uint32_t frames) {
    {
        const host::AllocationScope scope;
        runBlock(frames);
        runAllocations_ += scope.allocations() + scope.deallocations();
    }
    const auto* notify = reinterpret_cast<const LV2_Atom_Sequence*>(notify_.data());
    const LV2_URID object = uris_.atomObject;
    const LV2_URID set = uris_.patchSet;
    const LV2_URID value = uris_.patchValue;
    const LV2_URID string = uris_.atomString;
    LV2_ATOM_SEQUENCE_FOREACH(notify, event) {
        const auto* body = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
        const LV2_Atom* text = nullptr;
        if (event->body.type == object && body->body.otype == set) {
            lv2_atom_object_get(body, value, &text, 0);
        }
        if (text != nullptr && text->type == string) {
            // Copied, because the next block reuses notify_.
            notified_.emplace_back(static_cast<const char*>(LV2_ATOM_BODY_CONST(text)));
        }
    }
    runWorker();
    return std::vector<float>(output_.begin(), output_.begin() + frames);
}

// The last block is cut short to fit: 600 frames in blocks of 256 run as 256, 256 and 88. The
// block size has to be from 1 to kMostFrames.
std::vector<float> LilvRig::play(uint32_t frames, uint32_t block) {
    std::vector<float> out;
    while (out.size() < frames) {
        const auto count = std::min<uint32_t>(block, frames - static_cast<uint32_t>(out.size()));
        const std::vector<float> part = run(count);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

std::vector<std::string> LilvRig::takeNotifiedWaves() {
    std::vector<std::string> taken;
    taken.swap(notified_);
    return taken;
}

LV2_Worker_Status LilvRig::scheduleWork(LV2_Worker_Schedule_Handle handle, uint32_t size,
                                        const void* data) {
    auto* self = static_cast<LilvRig*>(handle);
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (self->ring_ != nullptr) {
        WorkMessage message;
        if (size > message.bytes.size()) {
            return LV2_WORKER_ERR_NO_SPACE;
        }
        message.size = size;
        std::memcpy(message.bytes.data(), bytes, size);
        // Counted before the push: the worker could otherwise finish the message first, and
        // waitForWorker would see zero with work still under way. A full ring takes the count
        // back.
        self->pending_.fetch_add(1);
        if (!self->ring_->push(message)) {
            self->pending_.fetch_sub(1);
            return LV2_WORKER_ERR_NO_SPACE;
        }
        return LV2_WORKER_SUCCESS;
    }
    // A host's ring would allocate nothing here; the copy is not run's.
    const host::AllocationScope ignored;
    self->work_.emplace_back(bytes, bytes + size);
    // The scope in run counts this copy as well, so subtracting it here cancels it out.
    self->runAllocations_ -= ignored.allocations() + ignored.deallocations();
    return LV2_WORKER_SUCCESS;
}

void LilvRig::runWorker() {
    std::vector<std::vector<uint8_t>> messages;
    // Swapped out first, so that a message scheduled during work lands in work_ for the next run
    // and does not disturb this loop.
    messages.swap(work_);
    for (const std::vector<uint8_t>& message : messages) {
        worker_->work(lilv_instance_get_handle(instance_), nullptr, nullptr,
                      static_cast<uint32_t>(message.size()), message.data());
    }
}

// With no function to read port values, the state holds only what the plug-in saves itself. The
// caller frees it with lilv_state_free.
LilvState* LilvRig::saveState() {
    return lilv_state_new_from_instance(world_.plugin(), instance_, world_.map(), nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr,
                                        LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features_.data());
}

void LilvRig::restore(const LilvState* state) {
    lilv_state_restore(state, instance_, nullptr, nullptr, 0, features_.data());
}

// Builds the state from what the world already holds, so the preset has to be loaded first, as
// presets() does. restore passes no function to set ports, so control values in the preset leave
// controls_ unchanged.
void LilvRig::loadPreset(const LilvNode* preset) {
    LilvState* state = lilv_state_new_from_world(world_.world(), world_.map(), preset);
    if (state != nullptr) {
        restore(state);
        lilv_state_free(state);
    }
}

// Returns no samples if the directory, the render or the search for the data chunk fails. The
// options go into the command unquoted, so the shell splits them into arguments.
std::vector<float> hostRender(const std::string& options) {
    char pattern[] = "/tmp/corvane-lv2-render-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return {};
    }
    const std::string directory = pattern;
    const std::string file = directory + "/out.wav";
    const std::string command = "'" CORVANE_HOST_PATH "' render --quiet --editor-dir '" +
                                directory + "' -o '" + file + "' " + options;
    std::vector<float> samples;
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        const std::size_t data = bytes.find("data");
        if (data != std::string::npos) {
            // The 8 bytes are the chunk's tag and its length; the rest of the file is read as
            // 32-bit floats. With the tag at byte 36 of a 4044-byte file that is (4044 - 36 - 8) /
            // 4 = 1000 samples.
            samples.resize((bytes.size() - data - 8) / sizeof(float));
            std::memcpy(samples.data(), bytes.data() + data + 8, samples.size() * sizeof(float));
        }
    }
    std::system(("rm -rf '" + directory + "'").c_str());
    return samples;
}

}  // namespace corvane::testing
