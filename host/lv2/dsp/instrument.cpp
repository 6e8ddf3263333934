// The instance's run, worker and state.
#include "lv2/dsp/instrument.h"

#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace corvane::lv2 {
namespace {

// The worker's messages are atoms: a string is a text to prepare, an empty
// atom of no type asks for the texts run let go of to be freed.
constexpr LV2_Atom kFreeOldTexts{0, 0};

// The upper four bits of the status byte. The channel sits in the lower four and is masked off
// before the comparison, so the wheel counts on all channels.
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kModWheel = 1;
constexpr float kMostControllerValue = 127.0f;

// A host ends the array with a null pointer, and the array itself may be null. Null comes back
// both for a feature that is absent and for one that carries no data.
const void* feature(const LV2_Feature* const* features, const char* uri) {
    for (; features != nullptr && *features != nullptr; ++features) {
        if (std::strcmp((*features)->URI, uri) == 0) {
            return (*features)->data;
        }
    }
    return nullptr;
}

// The values fill Uris by position. All its fields have one type, so a changed order here or in
// the struct still compiles and mixes up the ids.
Uris mapUris(LV2_URID_Map& map) {
    auto id = [&map](const char* uri) { return map.map(map.handle, uri); };
    return {id(LV2_ATOM__String), id(LV2_ATOM__Object),    id(LV2_ATOM__Blank),
            id(LV2_ATOM__URID),   id(LV2_MIDI__MidiEvent), id(LV2_PATCH__Set),
            id(LV2_PATCH__Get),   id(LV2_PATCH__property), id(LV2_PATCH__value),
            id(kWaveUri)};
}

// A string atom's text: its body up to the first NUL.
std::string atomText(const void* body, uint32_t size) {
    const char* text = static_cast<const char*>(body);
    // The body need not end in a NUL, so the search stops at size: four bytes "ab", NUL, "c" give
    // "ab", and three bytes "abc" give "abc".
    return std::string(text, strnlen(text, size));
}

}  // namespace

std::unique_ptr<Instrument> Instrument::create(double sampleRate, const char* bundlePath,
                                               const LV2_Feature* const* features,
                                               std::string& error) {
    auto* map = static_cast<LV2_URID_Map*>(const_cast<void*>(feature(features, LV2_URID__map)));
    const auto* schedule =
        static_cast<const LV2_Worker_Schedule*>(feature(features, LV2_WORKER__schedule));
    if (map == nullptr || schedule == nullptr) {
        error = map == nullptr ? "the host offers no urid:map" : "the host offers no worker";
        return nullptr;
    }
    // The constructor is private, out of reach of std::make_unique. From here on an early return
    // destroys what was built so far.
    std::unique_ptr<Instrument> instrument(new Instrument());
    instrument->sampleRate_ = sampleRate;
    // Mapped once here, so that run compares plain integers and does not call the host's map.
    instrument->uris_ = mapUris(*map);
    instrument->schedule_ = *schedule;
    lv2_atom_forge_init(&instrument->forge_, map);

    std::string path = bundlePath != nullptr ? bundlePath : "";
    // Both "/x/b" and "/x/b/" lead to the same file. An empty path stays empty, and the module's
    // name is then relative to the current directory.
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    instrument->library_ = host::ModuleLibrary::open(path + kModuleFile, error);
    if (instrument->library_ == nullptr) {
        return nullptr;
    }
    instrument->bank_ = VoiceBank::create(instrument->library_->entryPoints(), sampleRate, error);
    if (instrument->bank_ == nullptr) {
        return nullptr;
    }
    return instrument;
}

// Left alone, members go in reverse order of declaration, so waves_ would free its texts while
// bank_ still stood. Hence the reset by hand.
Instrument::~Instrument() {
    // The objects go before the texts they point at and the library they run in.
    bank_.reset();
}

// An index past the last port is ignored. Null is stored like any other address and marks the port
// as unconnected for the code that reads it.
void Instrument::connect(uint32_t port, void* data) {
    if (port < kPortCount) {
        ports_[port] = data;
    }
}

// Sounding notes are released and the MIDI stream starts afresh, so nothing it held from earlier
// bytes carries over. The wave and the control values in force stay.
void Instrument::activate() {
    bank_->releaseAll();
    midi_ = host::MidiStream();
}

float Instrument::control(Port port, const ControlRange& range) const {
    const auto* value = static_cast<const float*>(ports_[port]);
    return range.hold(value != nullptr ? *value : range.fallback);
}

// Passes on just what changed since the last run. The fields start at -1, which lies outside all
// the ranges, so the first run applies everything. A NaN, which would differ from itself on each
// run, has already become the default in hold.
void Instrument::readControls() {
    const float attack = control(kAttackPort, controls::kAttackMs);
    const float release = control(kReleasePort, controls::kReleaseMs);
    const float bend = std::round(control(kBendRangePort, controls::kBendSemitones));
    if (attack != attackMs_ || release != releaseMs_ || bend != bendSemitones_) {
        attackMs_ = attack;
        releaseMs_ = release;
        bendSemitones_ = bend;
        // The three values travel together in one struct, so a change of one sends all of them. A
        // field left unset here would go out with its own default.
        host::VoiceSettings settings;
        settings.sampleRate = sampleRate_;
        settings.attackMs = attack;
        settings.releaseMs = release;
        settings.bendSemitones = bend;
        bank_->retune(settings);
    }
    // Rounded after the clamp, so 7.6 gives 8 and the count stays within 1 and 16.
    const float voices = std::round(control(kVoicesPort, controls::kVoices));
    if (voices != voices_) {
        voices_ = voices;
        bank_->setVoiceCount(static_cast<int32_t>(voices));
    }
    // Without the port, the switch where the module's own default puts it.
    const bool mutedByDefault = bank_->muteSwitch().mutedByDefault;
    const float muted = ports_[kMutePort] == nullptr
                            ? (mutedByDefault ? 1.0f : 0.0f)
                            : (control(kMutePort, controls::kToggle) >= 0.5f ? 1.0f : 0.0f);
    if (muted != muted_) {
        muted_ = muted;
        bank_->setMute(muted > 0.0f);
    }
    hardSync_ = control(kHardSyncPort, controls::kToggle) >= 0.5f;
    const float sweep = control(kSyncSweepPort, controls::kSyncSweepOctaves);
    // Compared with the port's own last value, not with sweepOctaves_. With the port resting at 0,
    // a mod wheel's sweep therefore survives the following runs until the port itself moves.
    if (sweep != sweepPort_) {
        sweepPort_ = sweep;
        sweepOctaves_ = sweep;
    }
}

bool Instrument::schedule(const LV2_Atom& message) {
    // The host copies the message before this returns.
    return schedule_.schedule_work(schedule_.handle, lv2_atom_total_size(&message), &message) ==
           LV2_WORKER_SUCCESS;
}

void Instrument::sendText(const LV2_Atom& text) {
    if (schedule(text)) {
        hasUnsent_ = false;  // anything kept is older
        return;
    }
    const std::size_t size = lv2_atom_total_size(&text);
    if (size <= kUnsentBytes) {
        // The event lies in the host's buffer, which is good for this run alone, so the text is
        // copied. The buffer has its full size from construction, so nothing is allocated.
        std::memcpy(unsent_.data(), &text, size);
        hasUnsent_ = true;
    }
}

void Instrument::run(uint32_t frames) {
    done_ = 0;
    // The kept text goes out before this run's events are read, so a newer one among them reaches
    // the worker after it and wins.
    if (hasUnsent_ && schedule(*reinterpret_cast<const LV2_Atom*>(unsent_.data()))) {
        hasUnsent_ = false;
    }
    bool announce = false;
    if (const char* text = waves_.take()) {
        playing_ = text;
        bank_->setShape(text);
        // Asked for after setShape, when the voices have left the old text; earlier, the worker
        // could free it while it is being read.
        schedule(kFreeOldTexts);
        announce = true;
    }
    // Comes before the events, so a mod wheel message in this block overrides a port that moved in
    // the same block.
    readControls();

    notifying_ = false;
    if (auto* notify = static_cast<LV2_Atom_Sequence*>(ports_[kNotifyPort])) {
        // The host says how much room there is in the atom's size.
        lv2_atom_forge_set_buffer(&forge_, reinterpret_cast<uint8_t*>(notify),
                                  sizeof(LV2_Atom) + notify->atom.size);
        // The sequence stays open for the whole run, as takeEvent may add to it. It needs no pop:
        // the forge updates the size of open frames with each write, and setting the buffer in the
        // next run drops them.
        notifying_ = lv2_atom_forge_sequence_head(&forge_, &notifyFrame_, 0) != 0;
    }
    if (announce) {
        announceWave(0);
    }
    if (const auto* control = static_cast<const LV2_Atom_Sequence*>(ports_[kControlPort])) {
        LV2_ATOM_SEQUENCE_FOREACH(control, event) {
            // A time before done_ or past the block is moved to the nearest end, so a late event
            // never asks for samples already written.
            const int64_t at = std::clamp<int64_t>(event->time.frames, done_, frames);
            // Sound before the event is rendered with the old state. With 256 frames and an event
            // at 100, samples 0 to 99 come first, then the event, then 100 to 255.
            renderUpTo(static_cast<uint32_t>(at));
            takeEvent(*event, static_cast<uint32_t>(at));
        }
    }
    renderUpTo(frames);
}

void Instrument::renderUpTo(uint32_t frame) {
    auto* out = static_cast<float*>(ports_[kOutputPort]);
    // Filled anew on each call, because an event between two calls may have changed the sweep.
    VoiceInputs inputs;
    inputs.pitchVolts = static_cast<const float*>(ports_[kPitchPort]);
    inputs.syncVolts = static_cast<const float*>(ports_[kSyncPort]);
    inputs.hardSync = hardSync_;
    inputs.sweepOctaves = sweepOctaves_;
    while (done_ < frame) {
        const auto count =
            static_cast<int32_t>(std::min<uint32_t>(frame - done_, VoiceBank::kBlockSize));
        // Without an output buffer nothing is rendered, but done_ still advances, so events keep
        // their order and the loop ends.
        if (out != nullptr) {
            bank_->render(out, static_cast<int32_t>(done_), count, inputs);
        }
        done_ += static_cast<uint32_t>(count);
    }
}

void Instrument::takeEvent(const LV2_Atom_Event& event, uint32_t frame) {
    const LV2_Atom& body = event.body;
    if (body.type == uris_.midiEvent) {
        const auto* bytes = static_cast<const uint8_t*>(LV2_ATOM_BODY_CONST(&body));
        midi_.feed(bytes, body.size, [this](const host::NoteMessage& message) {
            if ((message.status & 0xF0) == kControlChange && message.data1 == kModWheel) {
                // Wheel 127 gives the full sweep and 0 none; 64 gives 64/127, about half. The
                // message still goes on to the bank below.
                sweepOctaves_ =
                    message.data2 / kMostControllerValue * controls::kSyncSweepOctaves.maximum;
            }
            bank_->take(message);
        });
        return;
    }
    // Some hosts send objects under the older Blank type, so both are accepted.
    if (body.type != uris_.atomObject && body.type != uris_.atomBlank) {
        return;
    }
    const auto& object = reinterpret_cast<const LV2_Atom_Object&>(body);
    const LV2_Atom* property = nullptr;
    const LV2_Atom* value = nullptr;
    // The trailing 0 ends the list of keys. A key the object lacks leaves its pointer null, hence
    // the checks below.
    lv2_atom_object_get(&object, uris_.patchProperty, &property, uris_.patchValue, &value, 0);
    const bool aboutWave = property != nullptr && property->type == uris_.atomUrid &&
                           reinterpret_cast<const LV2_Atom_URID*>(property)->body == uris_.wave;
    if (object.body.otype == uris_.patchSet) {
        // Anything but a string for the wave is not a wave.
        if (aboutWave && value != nullptr && value->type == uris_.atomString) {
            sendText(*value);
        }
    } else if (object.body.otype == uris_.patchGet) {
        // A Get that names no property asks for all of them, and the wave is the one there is to
        // tell.
        if (property == nullptr || aboutWave) {
            announceWave(frame);
        }
    }
}

void Instrument::announceWave(uint32_t frame) {
    if (!notifying_) {
        return;
    }
    // A message that does not fit is left out whole: the forge stops
    // writing and the sequence keeps what came before it.
    LV2_Atom_Forge_Frame object;
    const uint32_t length = static_cast<uint32_t>(std::strlen(playing_));
    if (lv2_atom_forge_frame_time(&forge_, frame) == 0 ||
        lv2_atom_forge_object(&forge_, &object, 0, uris_.patchSet) == 0 ||
        lv2_atom_forge_key(&forge_, uris_.patchProperty) == 0 ||
        lv2_atom_forge_urid(&forge_, uris_.wave) == 0 ||
        lv2_atom_forge_key(&forge_, uris_.patchValue) == 0 ||
        lv2_atom_forge_string(&forge_, playing_, length) == 0) {
        // Further announcements in this run are skipped too; the next run sets the flag again with
        // a fresh buffer.
        notifying_ = false;
        return;
    }
    // Closes the object, so that a later event in the sequence is not counted as part of it.
    lv2_atom_forge_pop(&forge_, &object);
}

LV2_Worker_Status Instrument::work(uint32_t size, const void* data) {
    const auto* message = static_cast<const LV2_Atom*>(data);
    // The header's size is checked first, since the total is read from the header itself.
    if (size < sizeof(LV2_Atom) || size < lv2_atom_total_size(message)) {
        return LV2_WORKER_ERR_UNKNOWN;
    }
    if (message->type == uris_.atomString) {
        waves_.offer(atomText(LV2_ATOM_BODY_CONST(message), message->size));
    } else {
        waves_.collect();
    }
    return LV2_WORKER_SUCCESS;
}

LV2_State_Status Instrument::save(LV2_State_Store_Function store, LV2_State_Handle handle) {
    // A copy of the text, so what the host stores does not depend on the text run is playing. The
    // size counts the final NUL.
    const std::string text = waves_.saved();
    return store(handle, uris_.wave, text.c_str(), text.size() + 1, uris_.atomString,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Instrument::restore(LV2_State_Retrieve_Function retrieve,
                                     LV2_State_Handle handle) {
    std::size_t size = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    const void* value = retrieve(handle, uris_.wave, &size, &type, &flags);
    if (value == nullptr) {
        return LV2_STATE_SUCCESS;  // a state without a wave keeps the one playing
    }
    if (type != uris_.atomString) {
        return LV2_STATE_ERR_BAD_TYPE;
    }
    // Goes straight to the exchange, without the worker; the next run takes it. A size beyond 32
    // bits is held at the largest value, where a plain cast would wrap.
    waves_.offer(atomText(value, static_cast<uint32_t>(std::min<std::size_t>(size, UINT32_MAX))));
    return LV2_STATE_SUCCESS;
}

}  // namespace corvane::lv2
