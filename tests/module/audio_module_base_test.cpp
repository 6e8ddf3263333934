// The audio base as the host reaches it: opcodes, events and process function
// switching.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/fake_audio_host.h"
#include "support/oscillator_rig.h"
#include "support/probe_audio_module.h"

namespace {

using corvane::AudioModuleBase;
using corvane::testing::FakeAudioHost;
using corvane::testing::OscillatorRig;
using corvane::testing::ProbeAudioModule;
using corvane::testing::ProbeLog;
using corvane::testing::ProbePin;

class AudioModuleBaseTest : public ::testing::Test {
  protected:
    void make(std::vector<ProbePin> pins = {{}, {}}) {
        module_ = new ProbeAudioModule(FakeAudioHost::callback, 7, std::move(pins), log_);
        record_ = module_->hostRecord();
        host_.attach(record_);
    }
    void TearDown() override {
        if (record_ != nullptr && !log_.destroyed) {
            dispatch(kAudioClose);
        }
    }
    CorvaneWord dispatch(int32_t opcode, CorvaneWord a = 0, int32_t b = 0, void* c = nullptr,
                         float d = 0.0f) {
        return record_->dispatcher(record_, opcode, a, b, c, d);
    }
    void event(int32_t kind, CorvaneWord target, int32_t value = 1, int32_t head = 0,
               int16_t extra = 0) {
        HostEvent e{};
        e.kind = kind;
        e.target = target;
        e.value = value;
        e.head = head;
        e.extra = extra;
        record_->eventFunction(record_->object, &e);
    }

    FakeAudioHost host_;
    ProbeLog log_;
    ProbeAudioModule* module_ = nullptr;
    AudioHostRecord* record_ = nullptr;
};

TEST_F(AudioModuleBaseTest, OpcodeResults) {
    make();
    // The opcodes that answer 0, then numbers that name no opcode.
    const struct {
        int32_t opcode;
        CorvaneWord result;
    } rows[] = {{kAudioOpen, 0},
                {kAudioSetSampleRate, 0},
                {kAudioSetBlockSize, 0},
                {kAudioOpcode8, 0},
                {kAudioOpcode12, 0},
                {4, 0},
                {5, 0},
                {7, 0},
                {9, 0},
                {11, 0},
                {14, 0},
                {99, 0},
                {-1, 0}};
    for (const auto& row : rows) {
        EXPECT_EQ(dispatch(row.opcode, 0, 0, nullptr, 0.0f), row.result) << row.opcode;
    }
}

TEST_F(AudioModuleBaseTest, SampleRateComesFromDAsAFloatAndBlockSizeFromB) {
    make();
    const auto* block = reinterpret_cast<const AudioRecordBlock*>(record_);
    EXPECT_EQ(dispatch(kAudioSetSampleRate, 96000, 12345, nullptr, 48000.0f), 0);
    EXPECT_EQ(module_->sampleRate(), 48000.0f);
    EXPECT_EQ(block->sampleRate, 48000.0f);
    EXPECT_EQ(dispatch(kAudioSetBlockSize, 4096, 256), 0);
    EXPECT_EQ(module_->blockSize(), 256);
    EXPECT_EQ(block->blockSize, 256);
}

TEST_F(AudioModuleBaseTest, UnknownPinReturnsZeroAndLeavesTheDescriptor) {
    make({{}});
    for (CorvaneWord index : {CorvaneWord{1}, CorvaneWord{-1}, CorvaneWord{100}}) {
        PinDescriptor descriptor;
        std::memset(&descriptor, 0x5C, sizeof descriptor);
        PinDescriptor before = descriptor;
        EXPECT_EQ(dispatch(kAudioGetPinProperties, index, 0, &descriptor), 0);
        EXPECT_EQ(std::memcmp(&descriptor, &before, sizeof descriptor), 0);
    }
    PinDescriptor known{};
    EXPECT_EQ(dispatch(kAudioGetPinProperties, 0, 0, &known), 1);
    EXPECT_EQ(dispatch(kAudioGetPinProperties, 0, 0, nullptr), 0);
}

#if UINTPTR_MAX > 0xFFFFFFFFu  // words are wider than int32 only on 64-bit builds
// On the 64-bit build the index word is wider than int32: a pin index
// beyond it names no pin, whatever its low 32 bits say.
TEST_F(AudioModuleBaseTest, WordSizedIndicesBeyondInt32NameNoPin) {
    make({{}, {}});
    const int64_t lowBitsOne = (int64_t{1} << 32) + 1;
    for (const int64_t index : {lowBitsOne, -lowBitsOne + 2, int64_t{1} << 40}) {
        SCOPED_TRACE(index);
        PinDescriptor descriptor;
        std::memset(&descriptor, 0x5C, sizeof descriptor);
        const PinDescriptor before = descriptor;
        EXPECT_EQ(dispatch(kAudioGetPinProperties, static_cast<CorvaneWord>(index), 0, &descriptor),
                  0);
        EXPECT_EQ(std::memcmp(&descriptor, &before, sizeof descriptor), 0);
    }
    dispatch(kAudioOpen);
    event(kHostEventPinStatus, static_cast<CorvaneWord>(lowBitsOne));
    EXPECT_TRUE(log_.notices.empty());
    // A pin count beyond int32 is one the object cannot be given.
    host_.setAnswer(kAudioRequestPinCount, static_cast<CorvaneWord>((int64_t{1} << 32) + 2));
    dispatch(kAudioOpen);
    EXPECT_EQ(module_->pin(0), nullptr);
}
#endif

TEST_F(AudioModuleBaseTest, TheDispatcherChecksTheRecordsMagic) {
    make();
    record_->magic = 0;
    EXPECT_EQ(dispatch(kAudioClose), 0);
    EXPECT_FALSE(log_.destroyed);
    record_->magic = kAudioRecordMagic;
    EXPECT_EQ(record_->dispatcher(nullptr, kAudioClose, 0, 0, nullptr, 0.0f), 0);
    EXPECT_FALSE(log_.destroyed);
}

// Only the PinStates that pins bind are made: a host that keeps far more pins
// than the object describes costs it nothing.
TEST_F(AudioModuleBaseTest, AHugePinCountBindsTheDescribedPinsOnly) {
    make({{}, {}});
    constexpr CorvaneWord kHuge = 100000000;
    host_.setAnswer(kAudioRequestPinCount, kHuge);
    dispatch(kAudioOpen);
    EXPECT_EQ(module_->pinCount(), kHuge);
    EXPECT_NE(module_->pin(0), nullptr);
    EXPECT_NE(module_->pin(1), nullptr);
    EXPECT_EQ(module_->pin(2), nullptr);
    event(kHostEventPinStatus, kHuge - 1);
    event(kHostEventPinStatus, 1);
    ASSERT_EQ(log_.notices.size(), 1u);
    EXPECT_EQ(log_.notices[0].index, 1);
}

#if UINTPTR_MAX == 0xFFFFFFFFu
// A last pin that repeats asks for a PinState per host pin; a count that no
// allocation of a 32-bit build can hold leaves the object without pins. (A
// 64-bit build may well be given the memory, so the case exists only here.)
TEST_F(AudioModuleBaseTest, APinCountNoAllocationCanMeetLeavesNoPins) {
    constexpr int32_t kRepeatLast = 8;
    make({{}, {kPinAudio, kRepeatLast, nullptr}});
    host_.setAnswer(kAudioRequestPinCount, 0x7FFFFFFF);
    dispatch(kAudioOpen);
    EXPECT_EQ(module_->pin(0), nullptr);
    EXPECT_EQ(module_->pinCount(), 0);
    event(kHostEventPinStatus, 0);
    EXPECT_TRUE(log_.notices.empty());
}
#endif

// kAudioOpcode8 and kAudioOpcode12 carry arguments the module has no use
// for: whatever they hold, the answer is 0 and the record, the pins and the
// host see nothing.
TEST_F(AudioModuleBaseTest, Opcodes8And12AnswerZeroAndChangeNothing) {
    make();
    dispatch(kAudioOpen);
    host_.clear();
    AudioRecordBlock before;
    std::memcpy(&before, record_, sizeof before);
    int32_t payload = 0;
    const struct {
        int32_t opcode;
        CorvaneWord a;
        int32_t b;
        void* c;
    } rows[] = {{kAudioOpcode8, 0, 0, nullptr},   {kAudioOpcode8, -3, 0, nullptr},
                {kAudioOpcode8, 5, 7, &payload},  {kAudioOpcode12, 0, 0, nullptr},
                {kAudioOpcode12, 4, 9, &payload}, {kAudioOpcode12, -1, -1, &payload}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "opcode " << row.opcode << " a " << row.a);
        EXPECT_EQ(dispatch(row.opcode, row.a, row.b, row.c, 1.0f), 0);
        EXPECT_EQ(std::memcmp(&before, record_, sizeof before), 0);
    }
    EXPECT_EQ(payload, 0);
    EXPECT_TRUE(host_.requests().empty());
    EXPECT_TRUE(log_.notices.empty());
}

TEST_F(AudioModuleBaseTest, GetProcessBindingReturnsTheSharedRecord) {
    make();
    const auto* info =
        reinterpret_cast<const ProcessBindingInfo*>(dispatch(kAudioGetProcessBinding));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->first, 1);
    EXPECT_EQ(info->second, 16);
    EXPECT_EQ(info->binding, &module_->processBinding());
    EXPECT_EQ(info->last, 0);
}

TEST_F(AudioModuleBaseTest, CloseDestroysTheObjectAndReturnsOne) {
    make();
    EXPECT_EQ(dispatch(kAudioClose), 1);
    EXPECT_TRUE(log_.destroyed);
}

// The module sees the status the host reported; afterwards status 1 falls back
// to 0 and any other stays. The same on the oscillator, whose notification
// rebuilds tables and switches process functions.
TEST_F(AudioModuleBaseTest, StatusOneFallsBackToZeroOthersStay) {
    make();
    dispatch(kAudioOpen);
    host_.clear();
    OscillatorRig oscillator;
    oscillator.open();
    const struct {
        int32_t pin;
        int32_t status;
        int32_t after;
    } rows[] = {{1, 1, 0}, {0, 2, 2}, {0, 1, 0}, {1, 0, 0}, {1, 3, 3}, {0, -1, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "pin " << row.pin << " status " << row.status);
        log_.notices.clear();
        event(kHostEventPinStatus, row.pin, row.status);
        ASSERT_EQ(log_.notices.size(), 1u);
        EXPECT_EQ(log_.notices[0].index, row.pin);
        EXPECT_EQ(log_.notices[0].statusDuringCall, row.status);
        EXPECT_EQ(module_->pin(row.pin)->status, row.after);

        oscillator.pinStatus(row.pin, row.status);
        EXPECT_EQ(oscillator.module().pin(row.pin)->status, row.after);
    }
    EXPECT_TRUE(host_.requests().empty());
}

TEST_F(AudioModuleBaseTest, EventsForNoBoundPinAreIgnored) {
    // The host keeps four pins; only two are described, so 2 and 3 stay unbound.
    host_.setAnswer(kAudioRequestPinCount, 4);
    make({{}, {}});
    event(kHostEventPinStatus, 0, 1);  // before open: no PinStates at all
    dispatch(kAudioOpen);
    for (CorvaneWord target : {CorvaneWord{2}, CorvaneWord{3}, CorvaneWord{4}, CorvaneWord{-1},
                               CorvaneWord{0x7FFFFFFF}}) {
        event(kHostEventPinStatus, target, 1);
    }
    EXPECT_TRUE(log_.notices.empty());
}

TEST_F(AudioModuleBaseTest, EventsOfOtherKindsChangeNothing) {
    make();
    dispatch(kAudioOpen);
    host_.clear();
    AudioRecordBlock before;
    std::memcpy(&before, record_, sizeof before);
    event(2, 0, 22, 11, 33);

    // Kind 21 names an address to call; nothing may be called through it.
    static bool called = false;
    struct Trap {
        static void run() { called = true; }
    };
    for (int32_t kind : {21, 1, 2, 3, 100, -1}) {
        event(kind, reinterpret_cast<CorvaneWord>(&Trap::run), 1);
    }
    EXPECT_FALSE(called);
    EXPECT_TRUE(log_.notices.empty());
    EXPECT_TRUE(host_.requests().empty());
    EXPECT_EQ(std::memcmp(&before, record_, sizeof before), 0);
    for (int32_t index = 0; index < 2; ++index) {
        EXPECT_EQ(module_->pin(index)->status, 0) << index;
    }
}

extern "C" CorvaneWord firstProcess(void*, int32_t, int32_t) {
    return 1;
}
extern "C" CorvaneWord secondProcess(void*, int32_t, int32_t) {
    return 2;
}

TEST_F(AudioModuleBaseTest, SetProcessFunctionRequestsProcessChangedOnlyOnChange) {
    make();
    const struct {
        ProcessFunction function;
        int32_t w1;
        bool reportsChange;
    } steps[] = {
        {firstProcess, 0, true},   // a new function
        {firstProcess, 0, false},  // the same function and words
        {firstProcess, 5, true},   // the same function with other words
        {secondProcess, 5, true},  // another function
        {nullptr, 0, true},        // null is a change too
        {nullptr, 9, false},       // null again, whatever the words
    };
    for (const auto& step : steps) {
        host_.clear();
        module_->setProcessFunction(step.function, step.w1);
        EXPECT_EQ(host_.count(kAudioRequestProcessChanged), step.reportsChange ? 1u : 0u);
        EXPECT_EQ(record_->processFunction, step.function);
        EXPECT_EQ(module_->processBinding().function, step.function);
    }
}

TEST_F(AudioModuleBaseTest, NullCallbackMakesNoRequestsAndNoPins) {
    module_ = new ProbeAudioModule(nullptr, 0, {{}, {}}, log_);
    record_ = module_->hostRecord();
    EXPECT_EQ(module_->callHost(kAudioRequestPinCount), 0);
    dispatch(kAudioOpen);
    EXPECT_EQ(module_->pinCount(), 0);
    EXPECT_EQ(module_->pin(0), nullptr);
}

}  // namespace
