// Which instrument each case plays, with how many notes and voices.
#include "lv2_cases.h"

#include "lilv_instrument.h"
#include "lv2/plugin_names.h"
#include "module_player.h"

namespace corvane::lv2bench {
namespace {

// Builds the list of cases to time: the bare module, the plug-in at 1, 8 and 16 voices, then four
// other instruments. No player is opened while the list is built; a case holds a function that
// opens its player when called. Cases are tied together by name: a reference is the exact name of
// an earlier case, so both sides come from the same constant or from oursName.
constexpr char kModuleAlone[] = "module alone, 1 voice";
constexpr double kAdapterMultiple = 1.05;
constexpr double kVoicesMultiple = 1.3;
constexpr int32_t kTheirNotes = 8;

std::string oursName(int32_t voices) {
    return "Corvane LV2, " + std::to_string(voices) + (voices == 1 ? " voice" : " voices");
}

// The settings are captured by copy, so the function stays usable after the loop variable it was
// made from is gone.
std::function<std::unique_ptr<Player>(std::string&)> instrument(InstrumentSettings settings) {
    return [settings](std::string& error) -> std::unique_ptr<Player> {
        return LilvInstrument::open(settings, error);
    };
}

}  // namespace

const std::vector<uint8_t>& chord() {
    // Four notes, then the same four raised by an octave (12) three times: 45 becomes 57, 69 and
    // 81. The 16-voice case needs all sixteen.
    static const std::vector<uint8_t> notes = {45, 48, 52, 55, 57, 60, 64, 67,
                                               69, 72, 76, 79, 81, 84, 88, 91};
    return notes;
}

std::vector<Lv2Case> lv2Cases(const std::string& modulePath, const std::string& bundleDirectory) {
    std::vector<Lv2Case> cases;
    cases.push_back({kModuleAlone,
                     1,
                     1,
                     [modulePath](std::string& error) -> std::unique_ptr<Player> {
                         return ModulePlayer::open(modulePath, kSampleRate,
                                                   static_cast<int32_t>(kBlock), error);
                     },
                     "",
                     {}});
    for (int32_t voices : {1, 8, 16}) {
        InstrumentSettings settings;
        settings.uri = lv2::kPluginUri;
        settings.bundleDirectory = bundleDirectory;
        settings.sampleRate = kSampleRate;
        settings.blockSize = kBlock;
        settings.controlsAt = {{lv2::kVoicesPort, static_cast<float>(voices)}};
        Lv2Case ours{oursName(voices), voices, voices, instrument(settings), "", {}};
        // The single voice is held against the bare module, the larger counts against the single
        // voice. The 8-voice case gets a reference but no target, so its atMost stays 0.
        if (voices == 1) {
            ours.reference = kModuleAlone;
            ours.target = {kAdapterMultiple, "1 voice: at most 1.05x the module alone"};
        } else {
            ours.reference = oursName(1);
        }
        if (voices == 16) {
            ours.target = {kVoicesMultiple, "16 voices: at most 1.3x one voice per voice"};
        }
        cases.push_back(ours);
    }
    // Theirs, with their own defaults; Nekobi is monophonic: its eight notes
    // sound as one voice.
    struct Theirs {
        const char* name;
        const char* uri;
        int32_t voices;
    };
    const Theirs theirs[] = {
        {"ACE Reasonable Synth", "https://community.ardour.org/node/7596", kTheirNotes},
        {"Nekobi", "http://distrho.sf.net/plugins/Nekobi", 1},
        {"synthv1", "http://synthv1.sourceforge.net/lv2", kTheirNotes},
        {"mda JX10", "http://drobilla.net/plugins/mda/JX10", kTheirNotes},
    };
    for (const Theirs& other : theirs) {
        InstrumentSettings settings;
        settings.uri = other.uri;
        settings.sampleRate = kSampleRate;
        settings.blockSize = kBlock;
        // The reference is the 8-voice case made above, so 8 must stay in that loop. The name
        // counts notes, not voices: Nekobi reads "8 notes" although its voices is 1.
        cases.push_back({std::string(other.name) + ", " + std::to_string(kTheirNotes) + " notes",
                         kTheirNotes,
                         other.voices,
                         instrument(settings),
                         oursName(kTheirNotes),
                         {}});
    }
    return cases;
}

}  // namespace corvane::lv2bench
