// patch:Set and patch:Get of the wave, as atoms.
#include "lv2/ui/wave_messages.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>

#include <cstring>

#include "lv2/plugin_names.h"

namespace corvane::lv2 {
namespace {

// Room for an object's header, its two keys, the property and the string's
// header and padding, beside the text itself: the forge never runs out.
constexpr std::size_t kMessageOverhead = 128;  // bytes

}  // namespace

struct WaveMessages::Forge {
    LV2_Atom_Forge forge;
};

// Maps each URI once, so that later messages are built and compared by number alone.
WaveMessages::WaveMessages(LV2_URID_Map& map)
    : forge_(std::make_unique<Forge>()),
      eventTransfer_(map.map(map.handle, LV2_ATOM__eventTransfer)),
      patchSet_(map.map(map.handle, LV2_PATCH__Set)),
      patchGet_(map.map(map.handle, LV2_PATCH__Get)),
      patchProperty_(map.map(map.handle, LV2_PATCH__property)),
      patchValue_(map.map(map.handle, LV2_PATCH__value)),
      wave_(map.map(map.handle, kWaveUri)) {
    lv2_atom_forge_init(&forge_->forge, &map);
}

// Defaulted here and not in the header, because the unique_ptr can delete a Forge only where the
// type is complete.
WaveMessages::~WaveMessages() = default;

void WaveMessages::startMessage(std::size_t room) {
    // Rounds up to whole words: a text of 5 characters asks for 5 + 1 + 128 = 134 bytes and gets
    // 17 words, or 136 bytes.
    const std::size_t words = (room + sizeof(uint64_t) - 1) / sizeof(uint64_t);
    buffer_.assign(words, 0);
    // Done again for each message, since assign() may have moved the storage and the forge must
    // start over at its beginning.
    lv2_atom_forge_set_buffer(&forge_->forge, reinterpret_cast<uint8_t*>(buffer_.data()),
                              words * sizeof(uint64_t));
}

const LV2_Atom& WaveMessages::message() const {
    return *reinterpret_cast<const LV2_Atom*>(buffer_.data());
}

// Each key is written just before its value, since the forge appends in call order. The string's
// length leaves out the ending zero, which the forge adds itself.
const LV2_Atom& WaveMessages::setMessage(const std::string& text) {
    startMessage(text.size() + 1 + kMessageOverhead);
    LV2_Atom_Forge* forge = &forge_->forge;
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object(forge, &frame, 0, patchSet_);
    lv2_atom_forge_key(forge, patchProperty_);
    lv2_atom_forge_urid(forge, wave_);
    lv2_atom_forge_key(forge, patchValue_);
    lv2_atom_forge_string(forge, text.c_str(), static_cast<uint32_t>(text.size()));
    lv2_atom_forge_pop(forge, &frame);
    return message();
}

const LV2_Atom& WaveMessages::getMessage() {
    startMessage(kMessageOverhead);
    LV2_Atom_Forge* forge = &forge_->forge;
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object(forge, &frame, 0, patchGet_);
    lv2_atom_forge_key(forge, patchProperty_);
    lv2_atom_forge_urid(forge, wave_);
    lv2_atom_forge_pop(forge, &frame);
    return message();
}

std::optional<std::string> WaveMessages::waveSet(const void* buffer, uint32_t size) const {
    // The event must at least hold an object's header before any of its fields are read.
    if (buffer == nullptr || size < sizeof(LV2_Atom_Object)) {
        return std::nullopt;
    }
    const LV2_Atom_Forge& forge = forge_->forge;
    const auto* object = static_cast<const LV2_Atom_Object*>(buffer);
    if (lv2_atom_total_size(&object->atom) > size ||
        object->atom.size < sizeof(LV2_Atom_Object_Body) ||
        !lv2_atom_forge_is_object_type(&forge, object->atom.type) ||
        object->body.otype != patchSet_) {
        return std::nullopt;
    }
    // The lookup leaves a pointer untouched when its key is missing, so both must start as null
    // for the test below to notice.
    const LV2_Atom* property = nullptr;
    const LV2_Atom* value = nullptr;
    lv2_atom_object_get(object, patchProperty_, &property, patchValue_, &value, 0);
    // The property's type and size are checked before its body is read as a URID; a patch:Set of
    // any property but the wave gives nothing.
    if (property == nullptr || value == nullptr || property->type != forge.URID ||
        property->size < sizeof(LV2_URID) ||
        reinterpret_cast<const LV2_Atom_URID*>(property)->body != wave_ ||
        value->type != forge.String) {
        return std::nullopt;
    }
    // A string's body ends in a zero byte; one without it ends at its size.
    const auto* text = static_cast<const char*>(LV2_ATOM_BODY_CONST(value));
    // A body of size 4 holding "abc" and a zero gives 3 characters; the result is a copy that
    // outlives the event's buffer.
    return std::string(text, strnlen(text, value->size));
}

}  // namespace corvane::lv2
