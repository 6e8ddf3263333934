// Instantiating, connecting and running an instrument through lilv.
#include "lilv_instrument.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace corvane::lv2bench {
namespace {

// Opens one plug-in through lilv and drives it block by block. open() loads the plug-in data,
// builds the host's features, instantiates, connects every port and only then activates; a failure
// on the way returns null with a reason. Each run() then writes the queued MIDI into the atom
// inputs, runs the plug-in, and carries out the worker jobs it scheduled meanwhile. The plug-in
// holds raw addresses into this object's members (features, options, port buffers), so these must
// not move or be resized once it is instantiated.
constexpr uint32_t kAtomCapacity = 8192;  // bytes of each atom port's buffer

// Frees what lilv hands out as a node the caller owns.
struct NodeDeleter {
    void operator()(LilvNode* node) const { lilv_node_free(node); }
};
using Node = std::unique_ptr<LilvNode, NodeDeleter>;

}  // namespace

std::unique_ptr<LilvInstrument> LilvInstrument::open(const InstrumentSettings& settings,
                                                     std::string& error) {
    // The constructor is private, so make_unique cannot reach it. If instantiate fails, the
    // destructor frees whatever had been created by then.
    std::unique_ptr<LilvInstrument> instrument(new LilvInstrument());
    if (!instrument->instantiate(settings, error)) {
        return nullptr;
    }
    lilv_instance_activate(instrument->instance_);
    return instrument;
}

// The instance is freed before the world, which owns the plug-in data it was made from.
LilvInstrument::~LilvInstrument() {
    if (instance_ != nullptr) {
        lilv_instance_deactivate(instance_);
        lilv_instance_free(instance_);
    }
    if (world_ != nullptr) {
        lilv_world_free(world_);
    }
}

// Returns the number of a URI, adding it on first sight. Numbers are the list index plus one
// because LV2 reserves 0 for no URID: the first URI mapped gets 1, the second 2. Entries are never
// removed or reordered, so a number keeps its meaning for the life of the instrument.
LV2_URID LilvInstrument::urid(const char* uri) {
    for (std::size_t i = 0; i < uris_.size(); ++i) {
        if (uris_[i] == uri) {
            return static_cast<LV2_URID>(i + 1);
        }
    }
    uris_.emplace_back(uri);
    return static_cast<LV2_URID>(uris_.size());
}

LV2_URID LilvInstrument::map(LV2_URID_Map_Handle self, const char* uri) {
    return static_cast<LilvInstrument*>(self)->urid(uri);
}

const char* LilvInstrument::unmap(LV2_URID_Unmap_Handle self, LV2_URID urid) {
    const auto& uris = static_cast<LilvInstrument*>(self)->uris_;
    // 0 and numbers not yet handed out give null; testing for 1 first also keeps urid - 1 from
    // wrapping.
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

// The worker's jobs run between blocks, on the same thread: a benchmark
// times the plug-in's whole work.
LV2_Worker_Status LilvInstrument::schedule(LV2_Worker_Schedule_Handle self, uint32_t size,
                                           const void* data) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The bytes are copied because the plug-in's data need only last for this call, while the job
    // waits until runWorker.
    static_cast<LilvInstrument*>(self)->work_.push_back({{bytes, bytes + size}});
    return LV2_WORKER_SUCCESS;
}

// Called by the plug-in from within work(). The answer is only queued here, and runWorker delivers
// it once all jobs are done.
LV2_Worker_Status LilvInstrument::respond(LV2_Worker_Respond_Handle self, uint32_t size,
                                          const void* data) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    static_cast<LilvInstrument*>(self)->responses_.push_back({{bytes, bytes + size}});
    return LV2_WORKER_SUCCESS;
}

bool LilvInstrument::instantiate(const InstrumentSettings& settings, std::string& error) {
    world_ = lilv_world_new();
    // A bundle of the build alone, so that one installed under the same URI
    // is not the one played; the others from where the machine keeps them.
    if (settings.bundleDirectory.empty()) {
        lilv_world_load_all(world_);
    } else if (std::filesystem::is_directory(settings.bundleDirectory)) {
        // lilv_world_load_all reads the LV2 specifications by itself, but loading a single bundle
        // does not, so they are loaded first.
        lilv_world_load_specifications(world_);
        // lilv expects a bundle's URI to end in a slash, so one is added where the setting lacks
        // it.
        const std::string directory = settings.bundleDirectory.back() == '/'
                                          ? settings.bundleDirectory
                                          : settings.bundleDirectory + "/";
        Node bundle(lilv_new_file_uri(world_, nullptr, directory.c_str()));
        lilv_world_load_bundle(world_, bundle.get());
    }
    Node uri(lilv_new_uri(world_, settings.uri.c_str()));
    const LilvPlugin* plugin =
        lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), uri.get());
    // Also reached when bundleDirectory is set but is no directory: nothing was loaded then, so
    // the lookup finds nothing.
    if (plugin == nullptr) {
        error = "no LV2 plug-in " + settings.uri;
        return false;
    }

    map_ = {this, &LilvInstrument::map};
    unmap_ = {this, &LilvInstrument::unmap};
    schedule_ = {this, &LilvInstrument::schedule};
    // The options below point at these two members rather than at locals, so that the values
    // outlive this function.
    blockLength_ = static_cast<int32_t>(settings.blockSize);
    sampleRate_ = static_cast<float>(settings.sampleRate);
    sequenceType_ = urid(LV2_ATOM__Sequence);
    midiType_ = urid(LV2_MIDI__MidiEvent);
    chunkType_ = urid(LV2_ATOM__Chunk);
    const LV2_URID intType = urid(LV2_ATOM__Int);
    const LV2_URID floatType = urid(LV2_ATOM__Float);
    // Minimum, maximum and nominal block length all point at the same number, which announces a
    // fixed block size. The record with key 0 ends the list.
    const LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, urid(LV2_BUF_SIZE__minBlockLength), sizeof(int32_t), intType,
         &blockLength_},
        {LV2_OPTIONS_INSTANCE, 0, urid(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t), intType,
         &blockLength_},
        {LV2_OPTIONS_INSTANCE, 0, urid(LV2_BUF_SIZE__nominalBlockLength), sizeof(int32_t), intType,
         &blockLength_},
        {LV2_OPTIONS_INSTANCE, 0, urid("http://lv2plug.in/ns/ext/parameters#sampleRate"),
         sizeof(float), floatType, &sampleRate_},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    };
    // The local array goes out of scope on return, so the plug-in is given this copy of its
    // records.
    options_.assign(reinterpret_cast<const uint8_t*>(options),
                    reinterpret_cast<const uint8_t*>(options) + sizeof options);
    featureRecords_ = {
        {LV2_URID__map, &map_},
        {LV2_URID__unmap, &unmap_},
        {LV2_WORKER__schedule, &schedule_},
        {LV2_OPTIONS__options, options_.data()},
        {LV2_BUF_SIZE__boundedBlockLength, nullptr},
    };
    // Pointers are taken only after featureRecords_ is complete, since growing that vector would
    // move the records. The null pushed afterwards ends the list, as LV2 requires.
    for (const LV2_Feature& feature : featureRecords_) {
        features_.push_back(&feature);
    }
    features_.push_back(nullptr);

    instance_ = lilv_plugin_instantiate(plugin, settings.sampleRate, features_.data());
    if (instance_ == nullptr) {
        error = "the plug-in " + settings.uri + " was not instantiated";
        return false;
    }
    // Null for a plug-in without a worker; runWorker checks for that.
    worker_ = static_cast<const LV2_Worker_Interface*>(
        lilv_instance_get_extension_data(instance_, LV2_WORKER__interface));
    return connectPorts(plugin, settings, error);
}

// Every port connected before the first run; the controls hold their
// defaults unless the settings name them.
bool LilvInstrument::connectPorts(const LilvPlugin* plugin, const InstrumentSettings& settings,
                                  std::string& error) {
    const uint32_t count = lilv_plugin_get_num_ports(plugin);
    // The three containers get their full size before any address is taken, because the ports stay
    // connected to these elements.
    controls_.assign(count, 0.0f);
    signals_.resize(count);
    atoms_.resize(count);
    std::vector<float> defaults(count, 0.0f);
    // lilv writes NaN for a port that states no default, hence the isnan test below.
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    Node audioClass(lilv_new_uri(world_, LV2_CORE__AudioPort));
    Node cvClass(lilv_new_uri(world_, LV2_CORE__CVPort));
    Node controlClass(lilv_new_uri(world_, LV2_CORE__ControlPort));
    Node atomClass(lilv_new_uri(world_, LV2_ATOM__AtomPort));
    Node inputClass(lilv_new_uri(world_, LV2_CORE__InputPort));
    Node optional(lilv_new_uri(world_, LV2_CORE__connectionOptional));
    std::size_t controlsFound = 0;
    for (uint32_t index = 0; index < count; ++index) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
        const bool input = lilv_port_is_a(plugin, port, inputClass.get());
        void* data = nullptr;
        if (lilv_port_is_a(plugin, port, controlClass.get())) {
            // The symbol still belongs to the plug-in, so it is not wrapped in a Node, which would
            // free it.
            const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
            const auto chosen = settings.controls.find(symbol);
            // Counts the settings that found a port, for the check after the loop. A control named
            // both by symbol and by index counts twice, and the symbol's value wins.
            controlsFound += chosen != settings.controls.end() ? 1 : 0;
            const auto at = settings.controlsAt.find(index);
            controlsFound += at != settings.controlsAt.end() ? 1 : 0;
            controls_[index] = chosen != settings.controls.end() ? chosen->second
                               : at != settings.controlsAt.end() ? at->second
                               : std::isnan(defaults[index])     ? 0.0f
                                                                 : defaults[index];
            data = &controls_[index];
        } else if (lilv_port_is_a(plugin, port, audioClass.get()) ||
                   lilv_port_is_a(plugin, port, cvClass.get())) {
            signals_[index].assign(settings.blockSize, 0.0f);
            data = signals_[index].data();
            // Only the first audio output is kept for run() to return; CV outputs get a buffer but
            // are passed over.
            if (!input && output_ == nullptr && lilv_port_is_a(plugin, port, audioClass.get())) {
                output_ = signals_[index].data();
            }
        } else if (lilv_port_is_a(plugin, port, atomClass.get())) {
            // 8192 / 8 = 1024 elements; the 64-bit element type gives the alignment that atoms
            // need.
            atoms_[index].assign(kAtomCapacity / sizeof(uint64_t), 0);
            data = atoms_[index].data();
            (input ? atomInputs_ : atomOutputs_).push_back(index);
        } else if (!lilv_port_has_property(plugin, port, optional.get())) {
            error = "the plug-in has a port of a kind this host does not know";
            return false;
        }
        // An optional port of an unknown kind arrives here with data still null, which LV2 allows
        // as not connected.
        lilv_instance_connect_port(instance_, index, data);
    }
    if (output_ == nullptr) {
        error = "the plug-in has no audio output";
        return false;
    }
    // With two controls set by symbol and one by index, three matches are needed. A misspelt
    // symbol leaves two, and opening fails instead of timing the plug-in with a default in its
    // place.
    if (controlsFound != settings.controls.size() + settings.controlsAt.size()) {
        error = "the plug-in lacks a control named for it";
        return false;
    }
    return true;
}

// Only queues the message: it reaches the plug-in at the start of the next run, in every atom
// input.
void LilvInstrument::sendMidi(uint8_t status, uint8_t data1, uint8_t data2) {
    pending_.push_back({status, data1, data2});
}

// Prepares all atom ports for one block. Inputs are emptied and refilled each time, so that a
// message is not played again in the next block.
void LilvInstrument::writeInput() {
    for (uint32_t index : atomInputs_) {
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(atoms_[index].data());
        sequence->atom.type = sequenceType_;
        sequence->body.unit = 0;
        sequence->body.pad = 0;
        lv2_atom_sequence_clear(sequence);
        for (const auto& message : pending_) {
            // The three bytes must directly follow the event header, because the append copies
            // header and body as one stretch of memory.
            struct {
                LV2_Atom_Event event;
                uint8_t bytes[3];
            } midi{};
            midi.event.time.frames = 0;
            midi.event.body = {3, midiType_};
            std::memcpy(midi.bytes, message.data(), message.size());
            // The capacity leaves out the 8-byte atom header, as the sequence's own size does:
            // 8192 - 8 = 8184.
            lv2_atom_sequence_append_event(sequence, kAtomCapacity - sizeof(LV2_Atom), &midi.event);
        }
    }
    pending_.clear();
    for (uint32_t index : atomOutputs_) {
        auto* atom = reinterpret_cast<LV2_Atom*>(atoms_[index].data());
        // An output atom's size tells the plug-in how much room it has. The plug-in overwrites it
        // with what it wrote, so it is set again before each block.
        atom->size = kAtomCapacity - sizeof(LV2_Atom);
        atom->type = chunkType_;
    }
}

// Runs all jobs first, then hands over their answers, then ends the cycle. A job that the plug-in
// schedules while taking an answer waits for the next block.
void LilvInstrument::runWorker() {
    if (worker_ == nullptr) {
        // Without a worker interface nobody can do the jobs, so they are dropped rather than left
        // to pile up.
        work_.clear();
        return;
    }
    while (!work_.empty()) {
        const Work job = std::move(work_.front());
        work_.pop_front();
        worker_->work(lilv_instance_get_handle(instance_), &LilvInstrument::respond, this,
                      static_cast<uint32_t>(job.bytes.size()), job.bytes.data());
    }
    while (!responses_.empty()) {
        const Work answer = std::move(responses_.front());
        responses_.pop_front();
        worker_->work_response(lilv_instance_get_handle(instance_),
                               static_cast<uint32_t>(answer.bytes.size()), answer.bytes.data());
    }
    // end_run is optional in the LV2 worker interface.
    if (worker_->end_run != nullptr) {
        worker_->end_run(lilv_instance_get_handle(instance_));
    }
}

// frames must not exceed the blockSize given to open, which is the length of the signal buffers.
// The returned samples stay in the same buffer and are overwritten by the next run.
const float* LilvInstrument::run(uint32_t frames) {
    writeInput();
    lilv_instance_run(instance_, frames);
    runWorker();
    return output_;
}

}  // namespace corvane::lv2bench
