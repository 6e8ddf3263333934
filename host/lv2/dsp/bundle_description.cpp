// manifest.ttl, the plug-in's description with its UI, and the presets.
#include "lv2/dsp/bundle_description.h"

#include <cctype>
#include <cstdio>

#include "lv2/dsp/controls.h"
#include "lv2/plugin_names.h"

namespace corvane::lv2 {
namespace {

// Builds the Turtle files of the LV2 bundle as strings from the facts about the module; nothing is
// written to disk here. The manifest names the plug-in, its UI and the presets, and points to the
// other two files for the details. The same URIs tie the files together: presetUri gives a preset
// one address in the manifest and in the presets file, and the wave's URI links the plug-in's
// parameter to the text stored in each preset. The small helpers at the top format single values
// and ports, and describeBundle pairs each text with its file name.
constexpr const char* kPluginFile = "corvane.ttl";
constexpr const char* kPresetsFile = "presets.ttl";
// Room on the notify port for a patch:Set of a long wave text.
constexpr int kNotifyBytes = 16384;

// A Turtle prefix holds only within its own document, so each of the files starts with this block.
// A term from another vocabulary needs its prefix added here first, or the file no longer parses.
constexpr const char* kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
    "@prefix patch: <http://lv2plug.in/ns/ext/patch#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix rsz: <http://lv2plug.in/ns/ext/resize-port#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
    "@prefix work: <http://lv2plug.in/ns/ext/worker#> .\n\n";

// Adds the brackets and escapes nothing, so the text must already be valid in a URI. A bare file
// name such as the plug-in file's is a relative reference, resolved against the file it stands in.
std::string uri(const std::string& text) {
    return "<" + text + ">";
}

// A Turtle string in double quotes.
std::string quoted(const std::string& text) {
    // A string in single double quotes may not contain a raw quote, backslash or line break, so
    // these are escaped. Other bytes pass unchanged, which keeps UTF-8 names intact.
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

std::string number(float value) {
    char text[32];
    // One decimal place: 8 becomes 8.0, which Turtle reads as a decimal, and 0.04 becomes 0.0, so
    // ranges and defaults have to be given in tenths or coarser.
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

// What differs from one control port to the next. The index is the number a host connects the port
// by, the symbol its lasting identifier, and the name the text shown to the player. The default is
// passed separately, since for mute it depends on the module.
struct ControlPort {
    Port index;
    const char* symbol;
    std::string name;
    ControlRange range;
    const char* traits;  // further statements, each ending in " ;\n"
};

// Returns the bracketed block without a separator after it; plugin adds that once it knows whether
// another port follows. The traits go in verbatim before the closing bracket, so a missing
// semicolon or newline there would spoil the block.
std::string controlPort(const ControlPort& port, float fallback) {
    return "    [\n        a lv2:InputPort, lv2:ControlPort ;\n        lv2:index " +
           std::to_string(port.index) + " ;\n        lv2:symbol " + quoted(port.symbol) +
           " ;\n        lv2:name " + quoted(port.name) + " ;\n        lv2:default " +
           number(fallback) + " ;\n        lv2:minimum " + number(port.range.minimum) +
           " ;\n        lv2:maximum " + number(port.range.maximum) + " ;\n" + port.traits + "    ]";
}

std::string cvPort(Port index, const char* symbol, const std::string& name) {
    return "    [\n        a lv2:InputPort, lv2:CVPort ;\n        lv2:index " +
           std::to_string(index) + " ;\n        lv2:symbol " + quoted(symbol) +
           " ;\n        lv2:name " + quoted(name) +
           " ;\n        lv2:portProperty lv2:connectionOptional ;\n"
           "        lv2:default 0.0 ;\n        lv2:minimum -10.0 ;\n        lv2:maximum 10.0 ;\n   "
           " ]";
}

// Holds just enough for a host to discover each item: its type, its binary and where to read on.
// Presets are listed one by one, because a host finds them through the manifest.
std::string manifest(const ModuleFacts& facts) {
    std::string text = kPrefixes;
    text += uri(kPluginUri) + "\n    a lv2:InstrumentPlugin, lv2:Plugin ;\n    lv2:binary " +
            uri(kDspBinary) + " ;\n    rdfs:seeAlso " + uri(kPluginFile) + " .\n\n";
    text += uri(kUiUri) + "\n    a ui:X11UI ;\n    ui:binary " + uri(kUiBinary) +
            " ;\n    rdfs:seeAlso " + uri(kPluginFile) + " .\n";
    for (const PresetWave& preset : facts.presets) {
        text += "\n" + uri(presetUri(preset.name)) + "\n    a pset:Preset ;\n    lv2:appliesTo " +
                uri(kPluginUri) + " ;\n    rdfs:seeAlso " + uri(kPresetsFile) + " .\n";
    }
    return text;
}

std::string plugin(const ModuleFacts& facts) {
    namespace c = controls;
    std::string text = kPrefixes;
    // A control port carries a single float, so the wave text is declared as a parameter instead.
    // It is marked writable below and travels as patch messages over the atom ports.
    text += uri(kWaveUri) +
            "\n    a lv2:Parameter ;\n    rdfs:label \"Wave\" ;\n"
            "    rdfs:comment \"The wave text: the level and position of each harmonic.\" ;\n"
            "    rdfs:range atom:String .\n\n";

    // A host that cannot offer both required features must not load the plug-in, while the
    // optional one may be ignored.
    text += uri(kPluginUri) + "\n    a lv2:InstrumentPlugin, lv2:Plugin ;\n    doap:name " +
            quoted(facts.name) +
            " ;\n    lv2:requiredFeature urid:map, work:schedule ;\n"
            "    lv2:optionalFeature lv2:hardRTCapable ;\n"
            "    lv2:extensionData state:interface, work:interface ;\n"
            "    ui:ui " +
            uri(kUiUri) + " ;\n    patch:writable " + uri(kWaveUri) + " ;\n";
    // Gathered in a list first so that the separators can follow from the position. The order here
    // is free, as each port states its own index, but the indices together must run from 0 without
    // a gap.
    std::vector<std::string> ports;
    ports.push_back("    [\n        a lv2:InputPort, atom:AtomPort ;\n        lv2:index " +
                    std::to_string(kControlPort) +
                    " ;\n        lv2:symbol \"control\" ;\n        lv2:name \"Control\" ;\n"
                    "        atom:bufferType atom:Sequence ;\n"
                    "        atom:supports midi:MidiEvent, patch:Message ;\n"
                    "        lv2:designation lv2:control ;\n    ]");
    // The minimum size asks the host for a buffer that holds a long wave text; the default size
    // may be smaller.
    ports.push_back(
        "    [\n        a lv2:OutputPort, atom:AtomPort ;\n        lv2:index " +
        std::to_string(kNotifyPort) +
        " ;\n        lv2:symbol \"notify\" ;\n        lv2:name \"Notify\" ;\n"
        "        atom:bufferType atom:Sequence ;\n        atom:supports patch:Message ;\n"
        "        rsz:minimumSize " +
        std::to_string(kNotifyBytes) + " ;\n        lv2:designation lv2:control ;\n    ]");
    ports.push_back("    [\n        a lv2:OutputPort, lv2:AudioPort ;\n        lv2:index " +
                    std::to_string(kOutputPort) +
                    " ;\n        lv2:symbol \"out\" ;\n"
                    "        lv2:name " +
                    quoted(facts.outputPin) + " ;\n    ]");
    ports.push_back(cvPort(kPitchPort, "pitch", facts.pitchPin));
    ports.push_back(cvPort(kSyncPort, "sync", facts.syncPin));
    const ControlPort controls[] = {
        {kMutePort, "mute", facts.mutePin, c::kToggle, "        lv2:portProperty lv2:toggled ;\n"},
        {kAttackPort, "attack", "Attack", c::kAttackMs, "        units:unit units:ms ;\n"},
        {kReleasePort, "release", "Release", c::kReleaseMs, "        units:unit units:ms ;\n"},
        {kVoicesPort, "voices", "Voices", c::kVoices, "        lv2:portProperty lv2:integer ;\n"},
        {kHardSyncPort, "hard_sync", "Hard sync", c::kToggle,
         "        lv2:portProperty lv2:toggled ;\n"},
        {kSyncSweepPort, "sync_sweep", "Sync sweep", c::kSyncSweepOctaves,
         "        units:unit units:oct ;\n"},
        {kBendRangePort, "bend_range", "Pitch-bend range", c::kBendSemitones,
         "        lv2:portProperty lv2:integer ;\n        units:unit units:semitone12TET ;\n"},
    };
    for (const ControlPort& port : controls) {
        // Mute starts at 1.0 or 0.0 as the module itself does; the other controls start at the
        // fallback of their range.
        const float fallback =
            port.index == kMutePort ? (facts.mutedByDefault ? 1.0f : 0.0f) : port.range.fallback;
        ports.push_back(controlPort(port, fallback));
    }
    text += "    lv2:port\n";
    for (std::size_t i = 0; i < ports.size(); ++i) {
        // The ports are one list of objects: a comma follows each but the last, whose full stop
        // ends the whole plug-in statement. With the 12 ports gathered above, entries 0 to 10 get
        // the comma and entry 11 the full stop.
        text += ports[i] + (i + 1 < ports.size() ? ",\n" : " .\n\n");
    }

    // The notification block asks the host to pass the events of the notify port on to the UI. Its
    // symbol must match the one given to that port above, or the UI hears nothing.
    text += uri(kUiUri) + "\n    a ui:X11UI ;\n    ui:binary " + uri(kUiBinary) +
            " ;\n    lv2:requiredFeature urid:map ;\n"
            "    lv2:optionalFeature ui:parent, ui:resize ;\n"
            "    lv2:extensionData ui:idleInterface ;\n"
            "    ui:portNotification [\n        ui:plugin " +
            uri(kPluginUri) +
            " ;\n        lv2:symbol \"notify\" ;\n        ui:notifyType atom:Object ;\n"
            "        ui:protocol atom:eventTransfer ;\n    ] .\n";
    return text;
}

std::string presets(const ModuleFacts& facts) {
    std::string text = kPrefixes;
    for (const PresetWave& preset : facts.presets) {
        // The state block stores the text under the wave's own URI, the key under which the
        // plug-in's state is looked up when a host applies the preset.
        text += uri(presetUri(preset.name)) + "\n    a pset:Preset ;\n    lv2:appliesTo " +
                uri(kPluginUri) + " ;\n    rdfs:label " + quoted(preset.name) +
                " ;\n    state:state [\n        " + uri(kWaveUri) + " " + quoted(preset.text) +
                " ;\n    ] .\n\n";
    }
    return text;
}

}  // namespace

// Lowercases letters and digits and turns each run of other characters between them into one
// hyphen: " Soft Saw (2)" ends in "soft-saw-2". Names must differ in more than case or
// punctuation, because those that do not would share one URI.
std::string presetUri(const std::string& name) {
    std::string slug;
    bool gap = false;
    for (const char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            // The hyphen is written only when another letter or digit follows, so a gap at the
            // start or the end leaves none.
            if (gap && !slug.empty()) {
                slug += '-';
            }
            slug += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            gap = false;
        } else {
            gap = true;
        }
    }
    return std::string(kPluginUri) + "#preset-" + slug;
}

std::vector<BundleFile> describeBundle(const ModuleFacts& facts) {
    // LV2 fixes the name of the manifest; the other two names must be the ones its seeAlso links
    // give, hence the shared constants.
    return {{"manifest.ttl", manifest(facts)},
            {kPluginFile, plugin(facts)},
            {kPresetsFile, presets(facts)}};
}

}  // namespace corvane::lv2
