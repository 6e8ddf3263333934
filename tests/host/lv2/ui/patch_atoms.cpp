// Wave messages forged and read with the atom headers.
#include "patch_atoms.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>

#include <cstring>

#include "lv2/plugin_names.h"

namespace corvane::lv2test {
namespace {

// Picks the wave messages out of the UI's recorded port writes and forges the one a DSP would send
// back. Both readers pass through one gate that checks port, format, sizes, object type and
// property; the reader of a Set then takes the value's text, while a Get needs nothing more. URIs
// are compared as numbers from the caller's map, so it has to be the map the UI was given.
LV2_URID urid(LV2_URID_Map& map, const char* uri) {
    return map.map(map.handle, uri);
}

// The message's object when it is one of that type, about the wave, on the
// control port in the right format.
const LV2_Atom_Object* waveObject(const PortWrite& write, LV2_URID_Map& map, const char* type) {
    if (write.port != lv2::kControlPort || write.format != urid(map, LV2_ATOM__eventTransfer) ||
        write.bytes.size() < sizeof(LV2_Atom_Object)) {
        return nullptr;
    }
    const auto* object = reinterpret_cast<const LV2_Atom_Object*>(write.bytes.data());
    // The atom's size plus its 8-byte header must equal the bytes written: a size of 56 goes with
    // exactly 64 bytes.
    if (lv2_atom_total_size(&object->atom) != write.bytes.size() ||
        object->atom.type != urid(map, LV2_ATOM__Object) || object->body.otype != urid(map, type)) {
        return nullptr;
    }
    const LV2_Atom* property = nullptr;
    // The 0 ends the list of keys; a key the object lacks leaves its pointer null.
    lv2_atom_object_get(object, urid(map, LV2_PATCH__property), &property, 0);
    if (property == nullptr || property->type != urid(map, LV2_ATOM__URID) ||
        reinterpret_cast<const LV2_Atom_URID*>(property)->body != urid(map, lv2::kWaveUri)) {
        return nullptr;
    }
    return object;
}

}  // namespace

std::optional<std::string> waveSetText(const PortWrite& write, LV2_URID_Map& map) {
    const LV2_Atom_Object* object = waveObject(write, map, LV2_PATCH__Set);
    if (object == nullptr) {
        return std::nullopt;
    }
    const LV2_Atom* value = nullptr;
    lv2_atom_object_get(object, urid(map, LV2_PATCH__value), &value, 0);
    // A size of 0 has to be turned away here, since the next check reads the byte at size - 1.
    if (value == nullptr || value->type != urid(map, LV2_ATOM__String) || value->size == 0) {
        return std::nullopt;
    }
    const auto* text = static_cast<const char*>(LV2_ATOM_BODY_CONST(value));
    if (text[value->size - 1] != '\0') {
        return std::nullopt;
    }
    return std::string(text);
}

bool isWaveGet(const PortWrite& write, LV2_URID_Map& map) {
    return waveObject(write, map, LV2_PATCH__Get) != nullptr;
}

std::vector<uint64_t> waveSet(const std::string& text, LV2_URID_Map& map) {
    // Whole words keep the atoms 8-byte aligned. A text of 5 characters gets 261 / 8 = 32 words,
    // 256 bytes; the message takes 64 of them and the rest stay zero, so its end is known from the
    // atom's header, not from the vector's size.
    std::vector<uint64_t> buffer((text.size() + 256) / sizeof(uint64_t));
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &map);
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(buffer.data()),
                              buffer.size() * sizeof(uint64_t));
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object(&forge, &frame, 0, urid(map, LV2_PATCH__Set));
    lv2_atom_forge_key(&forge, urid(map, LV2_PATCH__property));
    lv2_atom_forge_urid(&forge, urid(map, lv2::kWaveUri));
    lv2_atom_forge_key(&forge, urid(map, LV2_PATCH__value));
    lv2_atom_forge_string(&forge, text.c_str(), static_cast<uint32_t>(text.size()));
    lv2_atom_forge_pop(&forge, &frame);
    return buffer;
}

}  // namespace corvane::lv2test
