// Checks of the audio object: lifecycles, blocks in guarded buffers, pin
// events, hostile texts and signals, sample rates, determinism and opcodes.
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/allocation_counter.h"
#include "validate/audio_rig.h"
#include "validate/check.h"
#include "validate/hostile_values.h"
#include "validate/random_lifecycle.h"

namespace corvane::validate {
namespace {

// Drives audio objects through randomly drawn host calls and fails a check when the object breaks
// a rule the host relies on. Most checks open an AudioRig, then let playScenario change texts,
// events, mute or signals between blocks, while BlockPlayer::play makes each process call and
// inspects buffers, host requests and allocations around it. Randomness comes from the check's
// context, except where two runs must match and get generators with equal seeds. A failure is
// recorded in the context and passed up as false or an early return, so callers stop without
// reporting it again. addAudioChecks at the end hands the check functions to the caller.
constexpr int32_t kHostBlockSize = 1024;  // what the host says its blocks are
// Noted by BlockPlayer's constructor. Only the allocation test is dropped then; the other tests in
// play still run.
constexpr const char* kNotCounted =
    "allocations not counted on this build (the module binds its own operator new)";

// What a scenario may do between blocks.
struct Mix {
    // The checks fill this struct by position, as in Mix{false, true, true, false} for events and
    // mute. Reordering the fields would silently change what those checks do.
    bool texts = false;
    bool events = false;
    bool mute = false;
    bool signals = false;
};

// Runs process calls for one check and may serve many rigs, since nothing kept between calls
// belongs to a particular rig: the input snapshots are overwritten on each play. Whether
// allocations can be counted is decided once, in the constructor, by making and closing a probe
// object. The rig given to play must still have its record, because play reads the process
// function from it.
class BlockPlayer {
  public:
    explicit BlockPlayer(CheckContext& context)
        : context_(context), countAllocations_(moduleAllocationsCountable(context.makeModule())) {
        if (!countAllocations_) {
            context.note(kNotCounted);
        }
    }

    // One process call with every check after it. Folds the block's output
    // bits into hash when given.
    bool play(AudioRig& rig, int32_t offset, int32_t count, uint64_t* hash = nullptr) {
        // Resetting the output first serves two tests. Entries outside the block must still hold
        // the marker afterwards, and because the marker is a NaN, a sample inside the block that
        // the object failed to write is caught by the finite test.
        rig.output.fillMarker();
        // Whole storages are copied, guards included, so a write just before or after an input
        // buffer is noticed too. The copies are made before the allocation scope opens, so they
        // are not counted.
        pitchBefore_ = rig.pitch.storage();
        syncBefore_ = rig.sync.storage();
        // Read before the call, because the call itself may install another process function. The
        // rules on requests and allocations apply only when the block started in the function that
        // open installed; other process functions may do both.
        const bool sounding = rig.record()->processFunction == rig.soundingFunction();
        const int64_t requestsBefore = rig.requestCount();
        int64_t allocations = 0;
        // The scope encloses nothing but the process call, so the strings and vectors of the
        // checker stay out of the number.
        if (countAllocations_) {
            host::AllocationScope armed;
            rig.process(offset, count);
            allocations = armed.allocations();
        } else {
            rig.process(offset, count);
        }
        // The index counts from the start of the leading guard, so kGuard is subtracted for the
        // message. Storage index 250 is reported as entry -6, six samples before the buffer, and
        // index 256 as entry 0.
        const int64_t stray = rig.output.firstChangedOutside(offset, count);
        if (stray >= 0) {
            return context_.fail("output entry " + std::to_string(stray - GuardedSignal::kGuard) +
                                 " written by a block of " + std::to_string(count) +
                                 " samples at offset " + std::to_string(offset));
        }
        const float* out = rig.output.data() + offset;
        for (int32_t n = 0; n < count; ++n) {
            if (!std::isfinite(out[n])) {
                return context_.fail("output sample " + std::to_string(offset + n) +
                                     " is not finite");
            }
        }
        // Compared as bytes, not as floats: the inputs may hold NaN, which is unequal to itself
        // and would look like a change, while a swap of 0.0 for -0.0 would go unseen.
        if (std::memcmp(pitchBefore_.data(), rig.pitch.storage().data(),
                        pitchBefore_.size() * sizeof(float)) != 0 ||
            std::memcmp(syncBefore_.data(), rig.sync.storage().data(),
                        syncBefore_.size() * sizeof(float)) != 0) {
            return context_.fail("an input buffer changed during a process call");
        }
        if (sounding && rig.requestCount() != requestsBefore) {
            return context_.fail("the sounding process function made a host request");
        }
        if (sounding && allocations != 0) {
            return context_.fail("the sounding process function allocated " +
                                 std::to_string(allocations) + " times");
        }
        // Folds each sample's bit pattern in by xor and multiply, so both the values and their
        // order matter, and 0.0 differs from -0.0. The unsigned product wraps by definition. A
        // block that failed a test above never reaches the hash.
        if (hash != nullptr) {
            for (int32_t n = 0; n < count; ++n) {
                uint32_t bits;
                std::memcpy(&bits, &out[n], sizeof bits);
                *hash = (*hash ^ bits) * 0x100000001B3ull;
            }
        }
        return true;
    }

  private:
    CheckContext& context_;
    bool countAllocations_;
    std::vector<float> pitchBefore_;
    std::vector<float> syncBefore_;
};

// Out of 100 rolls, 10 give an empty block, 40 give 1 to 64 samples, 40 give 1 to 1024 and 10 give
// 1024 to 8192. The last band goes beyond kHostBlockSize, so the object also meets blocks longer
// than the size it was told.
int32_t randomBlockSize(Random& random) {
    const int64_t roll = random.between(0, 99);
    if (roll < 10) {
        return 0;
    }
    if (roll < 50) {
        return static_cast<int32_t>(random.between(1, 64));
    }
    if (roll < 90) {
        return static_cast<int32_t>(random.between(1, 1024));
    }
    return static_cast<int32_t>(random.between(1024, AudioRig::kMaxBlock));
}

// The upper bound of between is inclusive, hence the - 1 to stay inside the table.
float randomRate(Random& random) {
    return kSampleRates[random.between(0, sizeof kSampleRates / sizeof kSampleRates[0] - 1)];
}

// Turns the rig's two ways to fail, no object made or no successful open, into a failure of the
// check with the rig's own text. It may be called again on a rig that is already open.
bool openRig(CheckContext& context, AudioRig& rig, float rate) {
    if (!rig.made()) {
        return context.fail(rig.problem());
    }
    if (!rig.open(rate, kHostBlockSize)) {
        return context.fail(rig.problem());
    }
    return true;
}

// Picks one of three contents with equal chance: one hostile value throughout, a fresh hostile
// value per sample, or ordinary values from -1 to 1 in steps of 0.001. The whole capacity is
// filled because blocks start at random offsets; the guards are left alone.
void fillSignal(Random& random, GuardedSignal& signal) {
    const int64_t roll = random.between(0, 2);
    if (roll == 0) {
        signal.fill(hostileSample(random));
        return;
    }
    for (int32_t i = 0; i < signal.capacity(); ++i) {
        signal.data()[i] = roll == 1 ? hostileSample(random)
                                     : static_cast<float>(random.between(-1000, 1000)) / 1000.0f;
    }
}

// Blocks with the chosen kinds of changes between them.
bool playScenario(CheckContext& context, BlockPlayer& player, AudioRig& rig, Random& random,
                  const Mix& mix, int64_t steps, uint64_t* hash) {
    // Each step makes at most one change and then plays one block. A roll of 0 to 9 picks the
    // change, so an enabled kind comes up in about one step of ten; a roll belonging to a disabled
    // kind, or 4 to 9, changes nothing.
    for (int64_t step = 0; step < steps; ++step) {
        const int64_t roll = random.between(0, 9);
        if (mix.texts && roll == 0) {
            const HostileText text = hostileText(random);
            context.step(textKindName(text.kind), step, static_cast<int64_t>(text.text.size()));
            // A null text and an empty text are separate cases: the null pointer makes the rig
            // report that there is no text at all.
            rig.setShape(text.isNull ? nullptr : &text.text);
        } else if (mix.events && roll == 1) {
            // Four of five targets lie between -2 and 8, close to real pin numbers and just
            // outside them; the rest are any 32-bit value.
            const int32_t target = random.perMille(800)
                                       ? static_cast<int32_t>(random.between(-2, 8))
                                       : static_cast<int32_t>(random.bits32());
            // Nine of ten events have kind 0. The others span -5 to 30, a range that includes 21,
            // which is why the call below replaces that value with 0.
            const int32_t kind =
                random.perMille(900) ? 0 : static_cast<int32_t>(random.between(-5, 30));
            const int32_t status = random.perMille(500) ? static_cast<int32_t>(random.between(0, 3))
                                                        : static_cast<int32_t>(random.bits32());
            // Kind 21 carries the address of an operation to run: never random.
            context.step("pin event", step, target);
            rig.event(kind == 21 ? 0 : kind, target, status);
        } else if (mix.mute && roll == 2) {
            // Besides 0 and 1, the values cover a number past the usual choices, -1 and both ends
            // of int16_t.
            const int16_t values[] = {0, 1, 2, -1, 32767, -32768};
            const int16_t value = values[random.between(0, 5)];
            context.step("mute change", step, value);
            rig.setMute(value);
        } else if (mix.signals && roll == 3) {
            context.step("hostile pitch and sync", step);
            fillSignal(random, rig.pitch);
            fillSignal(random, rig.sync);
        }
        const int32_t count = randomBlockSize(random);
        // The offset is limited so that offset + count never passes kCapacity: a block of 8192 may
        // start at 0 to 1024. An empty block may start at 9216, one past the last sample, where
        // nothing may be written.
        const int32_t offset = static_cast<int32_t>(random.between(0, AudioRig::kCapacity - count));
        context.step("process block", step, count);
        if (!player.play(rig, offset, count, hash)) {
            return false;
        }
        context.count();
    }
    return true;
}

// Many objects alive at once, made, opened, played and closed in random order.
void checkLifecycle(CheckContext& context) {
    context.tried("make, open, play and close audio objects in random order, up to 64 alive");
    Random& random = context.random();
    BlockPlayer player(context);
    // The two callbacks make a rig and use one; the random order and the closing are left to
    // runRandomLifecycle. A null result from the first comes after the failure has already been
    // put in the context.
    runRandomLifecycle<AudioRig>(
        context, context.repetitions(6000), "kAudioClose",
        [&](int64_t step) -> std::unique_ptr<AudioRig> {
            auto rig = std::make_unique<AudioRig>(context.makeModule());
            if (!rig->made()) {
                context.fail(rig->problem());
                return nullptr;
            }
            // About four objects in ten are never opened, so closing and processing an object that
            // was only made are covered as well.
            if (random.perMille(600)) {
                context.step("open", step);
                if (!openRig(context, *rig, randomRate(random))) {
                    return nullptr;
                }
            }
            return rig;
        },
        [&](AudioRig& rig, int64_t step) {
            context.step("process", step);
            const int32_t count = static_cast<int32_t>(random.between(0, 256));
            // An unopened rig has no output buffer connected, so play would find the marker NaN in
            // the block and report it as a bad sample. Such a rig is therefore only processed, and
            // the comma expression yields true.
            return rig.opened() ? player.play(rig, 0, count) : (rig.process(0, count), true);
        });
}

// One object opened again and again, and objects closed right after open.
void checkReopen(CheckContext& context) {
    context.tried("open an object up to 4 times over with blocks between, then close it");
    Random& random = context.random();
    BlockPlayer player(context);
    const int64_t rounds = context.repetitions(400);
    // Each round has a fresh rig, opened one to four times without a close in between. Every open
    // draws a new sample rate, finds the pins again and reconnects their buffers, so the block
    // after it is judged against the process function of the latest open.
    for (int64_t round = 0; round < rounds && !context.failed(); ++round) {
        AudioRig rig(context.makeModule());
        const int64_t opens = random.between(1, 4);
        for (int64_t open = 0; open < opens; ++open) {
            context.step("open", round, open);
            if (!openRig(context, rig, randomRate(random))) {
                return;
            }
            context.step("process after open", round, open);
            if (!player.play(rig, 0, static_cast<int32_t>(random.between(0, 512)))) {
                return;
            }
        }
        context.step("close", round);
        // Closed explicitly because the return value is part of the test; leaving it to the rig's
        // destruction would hide the answer.
        if (rig.close() != 1) {
            context.fail("kAudioClose did not return 1");
            return;
        }
        context.count();
    }
}

// Shared body of the checks that differ only in their mix. The steps are divided over four
// objects, each with its own random rate; if repetitions gives 4000, each object plays 1001
// blocks. The + 1 keeps at least one block per object when a short run divides down to 0.
void runMix(CheckContext& context, const Mix& mix, int64_t fullSteps, const char* tried) {
    context.tried(tried);
    BlockPlayer player(context);
    Random& random = context.random();
    const int64_t objects = 4;
    for (int64_t object = 0; object < objects && !context.failed(); ++object) {
        AudioRig rig(context.makeModule());
        context.step("open", object);
        if (!openRig(context, rig, randomRate(random))) {
            return;
        }
        if (!playScenario(context, player, rig, random, mix,
                          context.repetitions(fullSteps) / objects + 1, nullptr)) {
            return;
        }
    }
}

void checkBlocks(CheckContext& context) {
    // With an empty mix the inputs keep the starting values that the rig's connect gave them, so
    // only block size and offset vary.
    runMix(context, Mix{}, 4000,
           "blocks of 0 to 8192 samples at random offsets in guarded buffers");
}

void checkEvents(CheckContext& context) {
    runMix(context, Mix{false, true, true, false}, 4000,
           "random pin events (any pin, kind, status) and mute values between blocks");
}

void checkTexts(CheckContext& context) {
    runMix(context, Mix{true, false, false, false}, 3000,
           "shape texts between blocks: empty, null, 1 MB, random bytes, 1e39, nan, inf");
}

void checkSignals(CheckContext& context) {
    runMix(context, Mix{false, false, false, true}, 3000,
           "pitch and sync holding NaN, infinities, denormals and huge values");
}

void checkSampleRates(CheckContext& context) {
    context.tried("every block check at 1, 1000, 4000, 8000, 44100, 192000, 768000 Hz");
    BlockPlayer player(context);
    Random& random = context.random();
    // Takes every rate in the table once, with a fresh object and all four kinds of change, where
    // the other checks draw their rates at random.
    for (float rate : kSampleRates) {
        AudioRig rig(context.makeModule());
        context.step("open at rate", static_cast<int64_t>(rate));
        if (!openRig(context, rig, rate) ||
            !playScenario(context, player, rig, random, Mix{true, true, true, true},
                          context.repetitions(600), nullptr)) {
            return;
        }
    }
}

void checkDeterminism(CheckContext& context) {
    context.tried("the same calls on two fresh objects give the same output bits");
    BlockPlayer player(context);
    const int64_t rounds = context.repetitions(20);
    for (int64_t round = 0; round < rounds; ++round) {
        // One seed per round serves both runs. Each run builds its own generator from it, so rate,
        // changes, block sizes and offsets are drawn alike, and any difference in the hashes comes
        // from the object.
        const uint64_t seed = context.random().fork();
        // Both hashes must start from the same value, or equal output would still compare as
        // different.
        uint64_t hashes[2] = {0xCBF29CE484222325ull, 0xCBF29CE484222325ull};
        for (uint64_t& hash : hashes) {
            Random random(seed);
            AudioRig rig(context.makeModule());
            context.step("open", round);
            if (!openRig(context, rig, randomRate(random)) ||
                !playScenario(context, player, rig, random, Mix{true, true, true, true}, 200,
                              &hash)) {
                return;
            }
        }
        if (hashes[0] != hashes[1]) {
            context.fail("two runs of round " + std::to_string(round) + " differ");
            return;
        }
        context.count();
    }
}

// Keeps these opcodes out of the unknown draws in checkOpcodes. An opcode that the object starts
// to handle has to be added here, or the check will demand that it answers 0 and changes nothing.
bool isKnownAudioOpcode(int32_t opcode) {
    switch (opcode) {
        case kAudioOpen:
        case kAudioClose:
        case kAudioSetSampleRate:
        case kAudioSetBlockSize:
        case kAudioGetPinProperties:
        case kAudioOpcode8:
        case kAudioOpcode12:
        case kAudioGetProcessBinding:
            return true;
        default:
            return false;
    }
}

// Half the words are small, from -10 to 10, and half are any 32-bit pattern. The cast through
// int32_t keeps the sign: the bits 0xFFFFFFFF become -1, not 4294967295.
CorvaneWord randomWord(Random& random) {
    return random.perMille(500) ? static_cast<CorvaneWord>(random.between(-10, 10))
                                : static_cast<CorvaneWord>(static_cast<int32_t>(random.bits32()));
}

// Unknown opcodes must answer 0 and leave the object as it was: its twin,
// spared them, plays the same bits. Known ones (not close, and without a
// pointer) only have to be survived.
void checkOpcodes(CheckContext& context) {
    context.tried("opcodes -1000 to 1000 with random arguments and a null pointer");
    BlockPlayer player(context);
    const int64_t rounds = context.repetitions(200);
    for (int64_t round = 0; round < rounds; ++round) {
        Random& random = context.random();
        // Drawn once for both objects, since twins at different rates could not be expected to
        // play the same bits.
        const float rate = randomRate(random);
        AudioRig probed(context.makeModule());
        AudioRig twin(context.makeModule());
        context.step("open", round);
        if (!openRig(context, probed, rate) || !openRig(context, twin, rate)) {
            return;
        }
        AudioRecordBlock before;
        // Taken after open, when the rig has finished writing pins and settings, so that any later
        // difference comes from the opcodes. It is compared before the next process call, which
        // could change the record legitimately.
        std::memcpy(&before, probed.record(), sizeof before);
        for (int i = 0; i < 50; ++i) {
            int32_t opcode = 0;
            // Draws again until the opcode is not a known one, so the demand for a 0 answer below
            // is fair.
            do {
                opcode = static_cast<int32_t>(random.between(-1000, 1000));
            } while (isKnownAudioOpcode(opcode));
            context.step("unknown opcode", round, opcode);
            const CorvaneWord result = probed.dispatch(opcode, randomWord(random),
                                                       static_cast<int32_t>(randomWord(random)),
                                                       nullptr, random.anyFloatBits());
            if (result != 0) {
                context.fail("opcode " + std::to_string(opcode) + " returned " +
                             std::to_string(static_cast<long long>(result)));
                return;
            }
            context.count();
        }
        if (std::memcmp(&before, probed.record(), sizeof before) != 0) {
            context.fail("unknown opcodes changed the host record, sample rate or block size");
            return;
        }
        uint64_t hashes[2] = {0, 0};
        // Two generators with the same seed make playScenario send both objects the same changes
        // and blocks. A single shared generator would give the twin the continuation of the
        // sequence instead.
        Random sameA(round);
        Random sameB(round);
        context.step("compare with twin", round);
        if (!playScenario(context, player, probed, sameA, Mix{true, true, true, true}, 40,
                          &hashes[0]) ||
            !playScenario(context, player, twin, sameB, Mix{true, true, true, true}, 40,
                          &hashes[1])) {
            return;
        }
        if (hashes[0] != hashes[1]) {
            context.fail("unknown opcodes changed what the object plays");
            return;
        }
        // Known opcodes with a null pointer and random words.
        const int32_t known[] = {
            kAudioOpen,    kAudioSetSampleRate, kAudioSetBlockSize,     kAudioGetPinProperties,
            kAudioOpcode8, kAudioOpcode12,      kAudioGetProcessBinding};
        // Runs after the comparison, because known opcodes may change the rate, the block size or
        // other state and the twin does not get them. From here on the probed object is judged
        // alone.
        for (int i = 0; i < 20; ++i) {
            const int32_t opcode = known[random.between(0, sizeof known / sizeof known[0] - 1)];
            context.step("known opcode", round, opcode);
            const CorvaneWord result = probed.dispatch(opcode, randomWord(random),
                                                       static_cast<int32_t>(randomWord(random)),
                                                       nullptr, random.anyFloatBits());
            // The process binding request must give something other than 0 even with a null
            // pointer; the other known opcodes may answer 0 or 1.
            if (opcode == kAudioGetProcessBinding ? result == 0 : (result != 0 && result != 1)) {
                context.fail("opcode " + std::to_string(opcode) + " returned " +
                             std::to_string(static_cast<long long>(result)));
                return;
            }
            context.step("process after known opcode", round, opcode);
            if (!player.play(probed, 0, static_cast<int32_t>(random.between(0, 300)))) {
                return;
            }
            context.count();
        }
    }
}

// Where the host closes the audio object from inside one of its calls.
struct AudioCloseScenario {
    const char* label;
    // The request during which the rig closes the object; it also decides in checkCloseInsideCall
    // how that request is provoked.
    int32_t request;
};

constexpr AudioCloseScenario kAudioCloseScenarios[] = {
    {"close inside kAudioRequestProcessChanged of the open", kAudioRequestProcessChanged},
    {"close inside kAudioRequestPinCount of the open", kAudioRequestPinCount},
    {"close inside kAudioRequestStateValue of a pin event", kAudioRequestStateValue},
    {"close inside kAudioRequestSilent of the silence", kAudioRequestSilent},
};

void checkCloseInsideCall(CheckContext& context) {
    context.tried(
        "kAudioClose from inside kAudioRequestProcessChanged, kAudioRequestPinCount, "
        "kAudioRequestStateValue and kAudioRequestSilent: no request after it");
    Random& random = context.random();
    const int64_t rounds = context.repetitions(400);
    for (int64_t round = 0; round < rounds && !context.failed(); ++round) {
        const AudioCloseScenario& scenario =
            kAudioCloseScenarios[random.between(0, std::size(kAudioCloseScenarios) - 1)];
        AudioRig rig(context.makeModule());
        if (!rig.made()) {
            context.fail(rig.problem());
            return;
        }
        context.step(scenario.label, round);
        // These two requests come while the object opens, so the close must be armed before open.
        // For the other two it is armed afterwards, so that the open completes and the pins are
        // known.
        const bool atOpen = scenario.request == kAudioRequestProcessChanged ||
                            scenario.request == kAudioRequestPinCount;
        if (atOpen) {
            rig.closeInside = scenario.request;
        }
        // An object closed during its open still counts as success here; the rig returns false
        // only when it has no session or the pins are missing.
        if (!rig.open(44100.0f, kHostBlockSize)) {
            context.fail(rig.problem());
            return;
        }
        // Mute is set before the close is armed, so a request raised by this change does not close
        // the object; the process calls below are left to bring on the silent request.
        if (scenario.request == kAudioRequestSilent) {
            rig.setMute(0);
        }
        rig.closeInside = scenario.request;
        // The status event on the sync pin provokes the state request, so the close may already
        // happen inside this call.
        if (scenario.request == kAudioRequestStateValue) {
            rig.event(kHostEventPinStatus, rig.pins().sync, 1);
        }
        // Stops as soon as the object is closed and runs no block if that happened earlier. Four
        // blocks bound the wait, so a request that never comes ends the loop with closedInside()
        // still false.
        for (int block = 0; block < 4 && !rig.closedInside(); ++block) {
            rig.process(0, kHostBlockSize);
        }
        if (!closedInsideCleanly(context, rig.closedInside(), rig.requestsAfterClose(), "object",
                                 scenario.label)) {
            return;
        }
        context.count();
    }
}

}  // namespace

// Appends to the caller's list. The check functions have internal linkage, so one that is not
// listed here cannot be run from elsewhere.
void addAudioChecks(std::vector<Check>& checks) {
    checks.push_back(
        {"audio-lifecycle", "many audio objects made, opened and closed", checkLifecycle});
    checks.push_back({"audio-reopen", "an audio object opened several times", checkReopen});
    checks.push_back({"audio-blocks", "random blocks in guarded buffers", checkBlocks});
    checks.push_back({"audio-events", "pin events and mute between blocks", checkEvents});
    checks.push_back({"audio-texts", "hostile shape texts between blocks", checkTexts});
    checks.push_back({"audio-signals", "hostile pitch and sync signals", checkSignals});
    checks.push_back({"audio-rates", "sample rates from 1 Hz to 768 kHz", checkSampleRates});
    checks.push_back({"audio-determinism", "same calls, same bits", checkDeterminism});
    checks.push_back({"audio-opcodes", "random opcodes and arguments", checkOpcodes});
    checks.push_back({"audio-close-inside-call",
                      "the host closes the audio object inside its calls", checkCloseInsideCall});
}

}  // namespace corvane::validate
