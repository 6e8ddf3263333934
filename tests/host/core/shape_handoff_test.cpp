// The wave texts' road from the user-interface thread to the audio thread.
#include "core/shape_handoff.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace corvane::host {
namespace {

TEST(ShapeHandoff, TheAudioThreadTakesOnlyTheNewestTextAndKeepsItUntilTheNext) {
    ShapeHandoff handoff;
    EXPECT_EQ(handoff.take(), nullptr);
    handoff.publish("first");
    const char* first = handoff.take();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "first");
    EXPECT_EQ(handoff.take(), nullptr) << "a text is taken once";

    // With no take between them, the third text replaces the second, which is never seen.
    // collect() must spare the first, because the taker still holds it until its next successful
    // take.
    handoff.publish("second");
    handoff.publish("third");
    handoff.collect();
    EXPECT_STREQ(first, "first") << "the text in use was freed";
    const char* third = handoff.take();
    ASSERT_NE(third, nullptr);
    EXPECT_STREQ(third, "third");
}

TEST(ShapeHandoff, TextsArrivingFasterThanTheyAreTakenEndWithTheLastOne) {
    ShapeHandoff handoff;
    constexpr int kTexts = 20000;
    std::string last;
    std::thread audio([&] {
        // Blocks until the last text is in place.
        for (;;) {
            // Texts may be skipped when the publisher is ahead, so the loop waits for the one that
            // cannot be replaced, "19999". The test thread reads last after join(), when this
            // thread no longer writes it.
            if (const char* text = handoff.take()) {
                last = text;
                if (last == std::to_string(kTexts - 1)) {
                    return;
                }
            }
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < kTexts; ++i) {
        handoff.publish(std::to_string(i));
    }
    audio.join();
    EXPECT_EQ(last, std::to_string(kTexts - 1));
}

}  // namespace
}  // namespace corvane::host
