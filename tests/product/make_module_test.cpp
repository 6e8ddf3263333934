// makeModule of the loaded module file, and the audio record it hands out.
#include <corvane/audio_host_record.h>
#include <corvane/module_properties.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/module_library.h"
#include "oscillator/oscillator_module.h"
#include "support/fake_audio_host.h"

namespace {

using corvane::host::ModuleLibrary;
using corvane::testing::FakeAudioHost;

// Loads the built module file, takes makeModule from its entry points and calls it with a fake
// audio host as the callback. Records made through makeAudio are attached to that host and
// remembered, and TearDown closes them through their own dispatcher. The tests cover refused
// arguments, the fields of a new record, separation between two records, and the open and close
// calls. A test that closes a record itself must first take it out of made_.
constexpr int32_t kHostValue = 0x5EED;

class MakeModuleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        library_ = ModuleLibrary::open(CORVANE_MODULE_PATH, error);
        // A failure here skips the test body, but TearDown still runs; made_ is then empty and its
        // loop does nothing.
        ASSERT_NE(library_, nullptr) << error;
        makeModule_ = library_->entryPoints().makeModule;
        ASSERT_NE(makeModule_, nullptr);
    }
    // Runs before the members are destroyed, so library_ still exists while the records'
    // dispatchers are called.
    void TearDown() override {
        for (AudioHostRecord* record : made_) {
            record->dispatcher(record, kAudioClose, 0, 0, nullptr, 0.0f);
        }
    }

    AudioHostRecord* makeAudio(int32_t hostValue = kHostValue) {
        auto* record =
            static_cast<AudioHostRecord*>(makeModule_(0, 1, FakeAudioHost::callback, hostValue));
        // A refused call leaves nothing to close or attach. The callback is passed without an
        // object, so host_ learns of the record only through attach, after creation has finished.
        if (record != nullptr) {
            made_.push_back(record);
            host_.attach(record);
        }
        return record;
    }

    std::unique_ptr<ModuleLibrary> library_;
    MakeModuleFunction makeModule_ = nullptr;
    FakeAudioHost host_;
    std::vector<AudioHostRecord*> made_;
};

TEST_F(MakeModuleTest, RefusesOtherIndicesAndTypes) {
    const struct {
        int32_t index;
        int32_t type;
    } refused[] = {{1, 1}, {1, 2}, {-1, 1}, {0, 0}, {0, 3}, {0, -1}};
    for (const auto& row : refused) {
        // Calls the entry point directly, since a refused request yields no record for makeAudio
        // to track.
        EXPECT_EQ(makeModule_(row.index, row.type, FakeAudioHost::callback, kHostValue), nullptr)
            << "index " << row.index << " type " << row.type;
    }
    EXPECT_TRUE(host_.requests().empty());
}

TEST_F(MakeModuleTest, AudioRecordWordsRightAfterCreation) {
    AudioHostRecord* record = makeAudio();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->magic, 0x10003F4Au);
    EXPECT_EQ(record->version, 1);
    EXPECT_EQ(record->hostValue, kHostValue);
    ASSERT_NE(record->object, nullptr);
    // Goes from the record to its object and back, which shows that the two point at each other.
    EXPECT_EQ(corvane::AudioModuleBase::fromObject(record->object)->hostRecord(), record);
    EXPECT_EQ(record->reserved0, 0);
    EXPECT_NE(record->dispatcher, nullptr);
    ASSERT_NE(record->processFunction, nullptr);
    EXPECT_NE(record->eventFunction, nullptr);
    for (int32_t word : record->reserved1) {
        EXPECT_EQ(word, 0);
    }
    // The cast relies on the record standing at the very start of its AudioRecordBlock; the sample
    // rate and block size are then read before any host call could have set them.
    const auto* block = reinterpret_cast<const AudioRecordBlock*>(record);
    EXPECT_EQ(block->sampleRate, 44100.0f);
    EXPECT_EQ(block->blockSize, 1024);

    // The do-nothing process function: no pins yet, no request, result 0.
    EXPECT_EQ(record->processFunction(record->object, 0, 64), 0);
    EXPECT_TRUE(host_.requests().empty());
}

TEST_F(MakeModuleTest, EveryCallMakesItsOwnObject) {
    AudioHostRecord* first = makeAudio(1);
    // Both records stay open until TearDown, so different addresses prove separate objects and not
    // reused memory. The host values 1 and 2 show that neither call overwrote the other's record.
    AudioHostRecord* second = makeAudio(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first->object, second->object);
    EXPECT_EQ(corvane::AudioModuleBase::fromObject(first->object)->hostRecord(), first);
    EXPECT_EQ(corvane::AudioModuleBase::fromObject(second->object)->hostRecord(), second);
    EXPECT_EQ(first->hostValue, 1);
    EXPECT_EQ(second->hostValue, 2);
}

TEST_F(MakeModuleTest, AudioObjectOpensAsTheOscillator) {
    AudioHostRecord* record = makeAudio();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->dispatcher(record, kAudioOpen, 0, 0, nullptr, 0.0f), 0);
    // Compares the whole list, so an extra, missing or reordered request during opening fails. The
    // vector is in parentheses because the macro would otherwise split it at its commas.
    EXPECT_EQ(host_.requestNumbers(),
              (std::vector<int32_t>{kAudioRequestProcessChanged, kAudioRequestPinCount,
                                    kAudioRequestCurveValue, kAudioRequestCurve,
                                    kAudioRequestStateValue, kAudioRequestPinState}));
    PinDescriptor descriptor{};
    EXPECT_EQ(record->dispatcher(record, kAudioGetPinProperties, 4, 0, &descriptor, 0.0f), 1);
    EXPECT_STREQ(descriptor.name, "Output");
}

TEST_F(MakeModuleTest, CloseReturnsOne) {
    AudioHostRecord* record = makeAudio();
    ASSERT_NE(record, nullptr);
    // Forgets the record before closing it by hand; otherwise TearDown would call the dispatcher
    // of a closed record.
    made_.clear();
    EXPECT_EQ(record->dispatcher(record, kAudioClose, 0, 0, nullptr, 0.0f), 1);
}

}  // namespace
