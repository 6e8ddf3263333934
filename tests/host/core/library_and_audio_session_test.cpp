// The host core against the real module file: loading, properties, making,
// opening and closing the audio object, and routing the objects' requests.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/audio_session.h"
#include "core/module_library.h"
#include "core/product_pins.h"

#ifndef _WIN32
#include <dlfcn.h>

#include <exception>
#endif

namespace corvane::host {
namespace {

// A failed open is reported here but does not stop the test: ASSERT macros need a void function.
// The result can be null, so callers check it before use.
std::unique_ptr<ModuleLibrary> loadModule() {
    std::string error;
    std::unique_ptr<ModuleLibrary> library = ModuleLibrary::open(CORVANE_MODULE_PATH, error);
    EXPECT_NE(library, nullptr) << error;
    return library;
}

// A library that loads but is no module.
std::string libraryWithoutExports() {
#ifdef _WIN32
    return "kernel32.dll";
#else
    Dl_info info;
    // dladdr finds the loaded object that contains std::terminate and names its file, so the test
    // needs no path of its own for a library that really loads.
    if (dladdr(reinterpret_cast<void*>(&std::terminate), &info) == 0) {
        return "";
    }
    return info.dli_fname;
#endif
}

TEST(HostModuleLibrary, ReadsThePropertiesOfIndexZero) {
    const std::unique_ptr<ModuleLibrary> library = loadModule();
    ASSERT_NE(library, nullptr);
    const ModuleInfo& info = library->properties();
    EXPECT_EQ(info.result, 1);
    EXPECT_EQ(info.name, "QUL Corvane_B");
    EXPECT_TRUE(info.identifierIsName);
    EXPECT_EQ(info.propertyFlags, 384);
    EXPECT_EQ(info.propertyCode, 2230);
    EXPECT_EQ(info.aboutText.rfind("QUL Corvane_B v1.1(Model 6)\n", 0), 0u);
}

TEST(HostModuleLibrary, RefusesFilesThatAreNoModule) {
    const std::filesystem::path notALibrary =
        std::filesystem::temp_directory_path() / "corvane_host_not_a_module.so";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // loop tries to load it.
    std::ofstream(notALibrary) << "not a library\n";
    struct Case {
        std::string path;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {std::string(CORVANE_MODULE_PATH) + ".missing", "cannot load module"},
        {notALibrary.string(), "cannot load module"},
        {libraryWithoutExports(), "does not export getModuleProperties"},
    };
    for (const Case& refused : cases) {
        std::string error;
        EXPECT_EQ(ModuleLibrary::open(refused.path, error), nullptr) << refused.path;
        EXPECT_NE(error.find(refused.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    std::filesystem::remove(notALibrary);
}

// Libraries that stay loaded and libraries that go, one after the other:
// each open loads the file it names and no other.
TEST(HostModuleLibrary, EachOpenLoadsTheFileItNames) {
    const std::string other = libraryWithoutExports();
    // The order switches between the two files in both directions and also opens the module twice
    // running. Each library is released at the end of its pass, before the next open.
    for (const bool module : {false, true, false, true, true, false}) {
        std::string error;
        const std::unique_ptr<ModuleLibrary> library =
            ModuleLibrary::open(module ? std::string(CORVANE_MODULE_PATH) : other, error);
        EXPECT_EQ(library != nullptr, module) << error;
        if (!module) {
            EXPECT_NE(error.find("does not export"), std::string::npos) << error;
        }
    }
}

class HostAudioSession : public ::testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests use library and
    // session without checking them.
    void SetUp() override {
        library = loadModule();
        ASSERT_NE(library, nullptr);
        std::string error;
        session = AudioSession::create(library->entryPoints(), AudioSettings(), error);
        ASSERT_NE(session, nullptr) << error;
    }

    // Returns the earliest match or null. The pointer leads into the session's own log, so read it
    // before further calls can add entries.
    const HostRequest* firstRequest(int32_t request) const {
        for (const HostRequest& entry : session->requests().entries()) {
            if (entry.request == request) {
                return &entry;
            }
        }
        return nullptr;
    }

    // Members are destroyed in reverse order, so this one has to stay declared above session.
    std::unique_ptr<ModuleLibrary> library;  // outlives the session
    std::unique_ptr<AudioSession> session;
};

TEST_F(HostAudioSession, LearnsTheFivePinsAndStoresTheirDefaults) {
    struct Expected {
        const char* name;
        int32_t direction;
        int32_t type;
    };
    const Expected expected[] = {
        {"shape", kPinInput, kPinText},    {"Pitch", kPinInput, kPinAudio},
        {"Sync", kPinInput, kPinAudio},    {"Mute", kPinInput, kPinEnumeration},
        {"Output", kPinOutput, kPinAudio},
    };
    const std::vector<HostPin>& pins = session->pins();
    ASSERT_EQ(pins.size(), std::size(expected));
    for (std::size_t i = 0; i < pins.size(); ++i) {
        EXPECT_EQ(pins[i].name, expected[i].name);
        EXPECT_EQ(pins[i].direction, expected[i].direction) << expected[i].name;
        EXPECT_EQ(pins[i].type, expected[i].type) << expected[i].name;
        EXPECT_NE(pins[i].variable, nullptr) << expected[i].name;
    }
    const HostRequest* pinCount = firstRequest(kAudioRequestPinCount);
    ASSERT_NE(pinCount, nullptr);
    EXPECT_EQ(pinCount->answer, 5);

    // "5" on Pitch is 5 volts, a signal value of 0.5; "1" on Mute sounds.
    const std::vector<float>& pitch = pins[1].buffer;
    // The default settings give 64 samples; checking the first and the last catches a value that
    // was stored only at the start of the block.
    ASSERT_EQ(pitch.size(), 64u);
    EXPECT_EQ(pitch.front(), 0.5f);
    EXPECT_EQ(pitch.back(), 0.5f);
    EXPECT_EQ(pins[2].buffer.front(), 0.0f);
    EXPECT_EQ(pins[3].choice, 1);
    EXPECT_EQ(pins[0].text, "");
}

TEST_F(HostAudioSession, PassesTheStateValueOnToThePinStateRequest) {
    const std::vector<HostRequest>& entries = session->requests().entries();
    bool announced = false;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].request == kAudioRequestPinState) {
            ASSERT_EQ(entries[i - 1].request, kAudioRequestStateValue);
            // The pointer argument carries the number that the host answered to the state value
            // request just before, unchanged.
            EXPECT_EQ(reinterpret_cast<CorvaneWord>(entries[i].c), entries[i - 1].answer);
            // Without this flag a log with no pin state request would pass the loop unchecked.
            announced = true;
        }
    }
    EXPECT_TRUE(announced);
    EXPECT_GE(session->requests().count(kAudioRequestProcessChanged), 1u);
}

TEST_F(HostAudioSession, CloseDestroysTheObjectOnce) {
    EXPECT_EQ(session->close(), 1);
    EXPECT_FALSE(session->isOpen());
    EXPECT_EQ(session->close(), 0);
    EXPECT_EQ(session->process(0, 64), 0);
}

TEST_F(HostAudioSession, EachSessionHearsOnlyItsOwnObject) {
    std::string error;
    const std::unique_ptr<AudioSession> second =
        AudioSession::create(library->entryPoints(), AudioSettings(), error);
    ASSERT_NE(second, nullptr) << error;
    EXPECT_EQ(second->requests().count(kAudioRequestPinCount), 1u);
    EXPECT_EQ(session->requests().count(kAudioRequestPinCount), 1u);

    // Both counts are taken before the second session's Mute is set; afterwards the first must be
    // unchanged and the second larger, which would fail if requests went to the wrong session.
    const std::size_t firstBefore = session->requests().count(kAudioRequestStateValue);
    const std::size_t secondBefore = second->requests().count(kAudioRequestStateValue);
    second->setChoice(ProductPins::find(*second).mute, 1);
    EXPECT_EQ(session->requests().count(kAudioRequestStateValue), firstBefore);
    EXPECT_GT(second->requests().count(kAudioRequestStateValue), secondBefore);
}

// A host that closes the object from inside the request it waits for.
class CloseInside final : public AudioRequestObserver {
  public:
    explicit CloseInside(int32_t request) : request_(request) {}
    void requestArrived(AudioSession& session, int32_t request) override {
        // insideCall() limits the close to a request made during a dispatched call, so the session
        // has to put off letting its record go until that call returns.
        if (request == request_ && session.insideCall()) {
            closeResult = session.close();
        }
    }
    CorvaneWord closeResult = 0;

  private:
    int32_t request_;
};

TEST_F(HostAudioSession, CloseFromInsideARequestLetsTheRecordGoAfterTheOutermostCall) {
    std::string error;
    // make() stops short of opening, which leaves room to set the observer before open() brings
    // the request it waits for.
    std::unique_ptr<AudioSession> made =
        AudioSession::make(library->entryPoints(), AudioSettings(), error);
    ASSERT_NE(made, nullptr) << error;
    EXPECT_TRUE(made->pins().empty()) << "made, not opened";
    CloseInside observer(kAudioRequestProcessChanged);
    made->setRequestObserver(&observer);
    EXPECT_FALSE(made->open(AudioSettings()));
    EXPECT_EQ(observer.closeResult, 1);
    EXPECT_TRUE(made->closeSent());
    EXPECT_FALSE(made->isOpen());
    EXPECT_FALSE(made->insideCall());
    EXPECT_EQ(made->requestsAfterClose(), 0);
    // The log total is taken after the close; processing, a pin notice, a reopen and a second
    // close must all leave it as it is.
    const std::size_t requests = made->requests().total();
    EXPECT_EQ(made->process(0, 64), 0);
    made->notifyPin(0, kPinStatusChanged);
    EXPECT_EQ(made->dispatch(kAudioOpen), 0);
    EXPECT_EQ(made->close(), 0);
    EXPECT_EQ(made->requests().total(), requests) << "nothing reached the object";
}

TEST_F(HostAudioSession, OpeningAgainLearnsThePinsAfresh) {
    AudioSettings none;
    // The pin count request still stands at the one from SetUp after this refusal; the accepted
    // open below raises it to two.
    none.blockSize = 0;
    EXPECT_FALSE(session->open(none));
    EXPECT_EQ(session->requests().count(kAudioRequestPinCount), 1u)
        << "refused before the open opcode";
    AudioSettings larger;
    larger.blockSize = 256;
    EXPECT_TRUE(session->open(larger));
    ASSERT_EQ(session->pins().size(), 5u);
    EXPECT_EQ(session->requests().count(kAudioRequestPinCount), 2u);
    EXPECT_EQ(session->pins()[1].buffer.size(), 256u);
    // Fetched after the second open, as the buffers were sized anew. Sample 255 is the last of
    // 256, so a block of the old 64 samples would leave the marker in place.
    float* output = session->signal(ProductPins::find(*session).output);
    output[255] = -7.0f;
    session->process(0, 256);
    EXPECT_NE(output[255], -7.0f) << "a block of the new size is played";
}

// Buffers of the host's own bound the blocks instead of the block size, and
// the object writes only the samples it was given.
TEST_F(HostAudioSession, HostBuffersTakeThePinsData) {
    constexpr int32_t kLength = 256;
    const float marker = -7.0f;
    std::vector<float> pitch(kLength, 0.0f);
    std::vector<float> sync(kLength, 0.0f);
    std::vector<float> output(kLength, marker);
    const ProductPins pins = ProductPins::find(*session);
    session->useBuffer(pins.pitch, pitch.data(), kLength);
    session->useBuffer(pins.sync, sync.data(), kLength);
    session->useBuffer(pins.output, output.data(), kLength);
    EXPECT_EQ(session->signal(pins.output), output.data());
    // setSignal() fills the buffer handed in by the host, which is why the last of the 256 samples
    // shows the value.
    session->setSignal(pins.pitch, 0.5f);
    EXPECT_EQ(pitch.back(), 0.5f);

    session->process(100, 150);
    for (int32_t n = 0; n < kLength; ++n) {
        // Start 100 and length 150 cover samples 100 to 249. The two sides must be both true or
        // both false for every sample, so a missed write inside fails as well as a stray one
        // outside.
        EXPECT_EQ(output[static_cast<std::size_t>(n)] == marker, n < 100 || n >= 250) << n;
    }
    output.assign(kLength, marker);
    // 200 + 57 is 257, one past the 256 samples, and the whole block is refused instead of being
    // cut short.
    EXPECT_EQ(session->process(200, 57), 0);
    EXPECT_EQ(output, std::vector<float>(kLength, marker)) << "a block past the buffers";
}

TEST_F(HostAudioSession, NoTextLeavesANullAddressInTheVariable) {
    const int32_t shape = ProductPins::find(*session).shape;
    session->setText(shape, "(1,1)");
    session->setNoText(shape);
    // Starts as a non-null value, so the check passes only if the copy really brings a null
    // address.
    const char* stored = reinterpret_cast<const char*>(1);
    std::memcpy(&stored, session->pins()[static_cast<std::size_t>(shape)].variable, sizeof stored);
    EXPECT_EQ(stored, nullptr);
    session->setText(shape, "");
    // An empty text differs from no text: the variable then holds the address of the pin's own
    // string.
    std::memcpy(&stored, session->pins()[static_cast<std::size_t>(shape)].variable, sizeof stored);
    EXPECT_EQ(stored, session->pins()[static_cast<std::size_t>(shape)].text.c_str());
}

}  // namespace
}  // namespace corvane::host
