// The UI's reading of the DSP's messages: only a patch:Set of the wave with
// a string value sets the panel's wave; anything else a host may pass is
// left alone.
#include "lv2/ui/wave_messages.h"

#include <gtest/gtest.h>
#include <lv2/atom/forge.h>
#include <lv2/patch/patch.h>

#include <functional>
#include <map>

#include "lv2/plugin_names.h"

namespace corvane::lv2test {
namespace {

// Feeds forged atom messages to the UI's message reader and checks which of them yield a text.
// Each case has a function that writes one message into a fresh buffer, a number of bytes to hold
// back from the size told, and the text expected, or null for none. The test body makes one URI
// map, builds the message with it and gives the same map to the reader, since the numbers in a
// message mean something only in the map that gave them.
class UriMap {
  public:
    LV2_URID_Map& map() { return map_; }
    LV2_URID operator()(const char* uri) { return map_.map(map_.handle, uri); }

  private:
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri) {
        auto& uris = *static_cast<std::map<std::string, LV2_URID>*>(handle);
        // A known URI keeps its entry, as emplace then inserts nothing and returns the old one; a
        // new URI gets the count plus one, so 0 is never given out.
        return uris.emplace(uri, static_cast<LV2_URID>(uris.size() + 1)).first->second;
    }
    std::map<std::string, LV2_URID> uris_;
    // The handle points at this object's own uris_, so a UriMap is passed by reference; a copy
    // would still map through the first one.
    LV2_URID_Map map_{&uris_, &UriMap::mapUri};
};

// Writes one message into a forge over a buffer of its own.
struct Message {
    // 64 words are 512 bytes, ample for these messages of 64 bytes or less. The forge keeps a
    // pointer into them, so the vector must not be resized once the constructor has run.
    std::vector<uint64_t> words = std::vector<uint64_t>(64);
    LV2_Atom_Forge forge;

    explicit Message(LV2_URID_Map& map) {
        lv2_atom_forge_init(&forge, &map);
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(words.data()),
                                  words.size() * sizeof(uint64_t));
    }
    const LV2_Atom* atom() const { return reinterpret_cast<const LV2_Atom*>(words.data()); }
    uint32_t size() const { return static_cast<uint32_t>(sizeof(LV2_Atom) + atom()->size); }
};

using Build = std::function<void(Message&, UriMap&)>;

void patch(Message& message, UriMap& uris, const char* type, const char* property,
           const std::function<void(LV2_Atom_Forge*)>& value) {
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object(&message.forge, &frame, 0, uris(type));
    lv2_atom_forge_key(&message.forge, uris(LV2_PATCH__property));
    lv2_atom_forge_urid(&message.forge, uris(property));
    // An empty function leaves the value property out altogether, which is how the cases without a
    // value are made.
    if (value) {
        lv2_atom_forge_key(&message.forge, uris(LV2_PATCH__value));
        value(&message.forge);
    }
    // The frame is on this function's stack, so it has to leave the forge's list of open
    // containers before the return.
    lv2_atom_forge_pop(&message.forge, &frame);
}

void text(LV2_Atom_Forge* forge) {
    // The length leaves out the ending zero, which the forge adds: the atom's size is 6.
    lv2_atom_forge_string(forge, "(0,1)", 5);
}

struct MessageCase {
    const char* name;
    Build build;
    int32_t shortBy;       // bytes the port event's size falls short of the atom
    const char* expected;  // nullptr: not a wave
};

void PrintTo(const MessageCase& sample, std::ostream* out) {
    *out << sample.name;
}

const MessageCase kCases[] = {
    {"SetOfTheWave",
     [](Message& m, UriMap& u) { patch(m, u, LV2_PATCH__Set, lv2::kWaveUri, text); }, 0, "(0,1)"},
    {"StringWithoutItsZero",
     [](Message& m, UriMap& u) {
         patch(m, u, LV2_PATCH__Set, lv2::kWaveUri, [&u](LV2_Atom_Forge* forge) {
             // Header and body are written by hand because lv2_atom_forge_string would add the
             // zero. The size is 3, so the reader has to take the length from the atom and not
             // look for an end.
             lv2_atom_forge_atom(forge, 3, u(LV2_ATOM__String));
             lv2_atom_forge_write(forge, "(0,", 3);
         });
     },
     0, "(0,"},
    {"ValueNotAString",
     [](Message& m, UriMap& u) {
         patch(m, u, LV2_PATCH__Set, lv2::kWaveUri,
               [](LV2_Atom_Forge* forge) { lv2_atom_forge_int(forge, 7); });
     },
     0, nullptr},
    {"NoValue", [](Message& m, UriMap& u) { patch(m, u, LV2_PATCH__Set, lv2::kWaveUri, nullptr); },
     0, nullptr},
    {"AnotherProperty",
     [](Message& m, UriMap& u) { patch(m, u, LV2_PATCH__Set, "urn:elsewhere#gain", text); }, 0,
     nullptr},
    {"AGet", [](Message& m, UriMap& u) { patch(m, u, LV2_PATCH__Get, lv2::kWaveUri, nullptr); }, 0,
     nullptr},
    {"ABareString", [](Message& m, UriMap&) { text(&m.forge); }, 0, nullptr},
    {"CutShort", [](Message& m, UriMap& u) { patch(m, u, LV2_PATCH__Set, lv2::kWaveUri, text); }, 8,
     nullptr},
};

class WaveMessagesTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(WaveMessagesTest, OnlyASetOfTheWaveWithAStringGivesAText) {
    const MessageCase& sample = GetParam();
    UriMap uris;
    Message message(uris.map());
    sample.build(message, uris);
    lv2::WaveMessages messages(uris.map());
    const std::optional<std::string> read =
        messages.waveSet(message.atom(), message.size() - static_cast<uint32_t>(sample.shortBy));
    if (sample.expected == nullptr) {
        // The text is streamed only when the check fails, and then there is one to dereference.
        EXPECT_FALSE(read.has_value()) << *read;
    } else {
        // A missing text shows up as "(none)" in the failure instead of throwing.
        EXPECT_EQ(read.value_or("(none)"), sample.expected);
    }
}

// The names become part of the test names, so each must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, WaveMessagesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::lv2test
