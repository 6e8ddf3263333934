// The properties record as the loaded module file fills it.
#include <corvane/module_properties.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/module_library.h"

namespace {

using corvane::host::ModuleLibrary;

// Calls getModuleProperties from the loaded module file and checks which fields of the host's
// record it writes. Each record that is passed in starts as a repeated byte, so an untouched field
// can be told from a written one. This constant is that byte four times over, the value a 32-bit
// field keeps if nobody writes it.
constexpr uint32_t kPattern = 0xA5A5A5A5u;

class ModulePropertiesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        library_ = ModuleLibrary::open(CORVANE_MODULE_PATH, error);
        ASSERT_NE(library_, nullptr) << error;
        getModuleProperties_ = library_->entryPoints().getModuleProperties;
        ASSERT_NE(getModuleProperties_, nullptr);
    }

    // A record whose every byte the host set to the pattern first.
    static ModuleProperties patterned() {
        ModuleProperties properties;
        // Fills the pointer fields too, so until the module sets them they may be compared but not
        // followed.
        std::memset(&properties, 0xA5, sizeof properties);
        return properties;
    }

    std::unique_ptr<ModuleLibrary> library_;
    GetModulePropertiesFunction getModuleProperties_ = nullptr;
};

TEST_F(ModulePropertiesTest, IndexZeroFillsTheRecordAndLeavesOffsetTwelve) {
    ModuleProperties properties = patterned();
    EXPECT_EQ(getModuleProperties_(0, &properties), 1);
    EXPECT_STREQ(properties.name, "QUL Corvane_B");
    // Compares addresses, not characters: both fields must point at the same string.
    EXPECT_EQ(properties.identifier, properties.name);
    ASSERT_NE(properties.aboutText, nullptr);
    EXPECT_EQ(properties.unused, kPattern);
    EXPECT_EQ(properties.propertyFlags, 384);
    EXPECT_EQ(properties.propertyCode, 2230);
}

TEST_F(ModulePropertiesTest, OtherIndicesWriteOnlyTheCode) {
    for (int32_t index : {1, 2, -1, 0x7FFFFFFF}) {
        // Adds the index to each failure message in the loop body, since the expectations do not
        // print it themselves.
        SCOPED_TRACE(index);
        ModuleProperties properties = patterned();
        const ModuleProperties before = properties;
        // The call reports 0 yet still writes propertyCode, so a caller cannot take a 0 result to
        // mean an untouched record.
        EXPECT_EQ(getModuleProperties_(index, &properties), 0);
        EXPECT_EQ(properties.name, before.name);
        EXPECT_EQ(properties.identifier, before.identifier);
        EXPECT_EQ(properties.aboutText, before.aboutText);
        EXPECT_EQ(properties.unused, kPattern);
        EXPECT_EQ(properties.propertyFlags, before.propertyFlags);
        EXPECT_EQ(properties.propertyCode, 2230);
    }
}

TEST_F(ModulePropertiesTest, AboutTextHasFourteenLinesWithoutFinalLineFeed) {
    ModuleProperties properties = patterned();
    // Must stop the test on failure, because aboutText would still hold the fill pattern and the
    // next line reads through it.
    ASSERT_EQ(getModuleProperties_(0, &properties), 1);
    const std::string about = properties.aboutText;
    EXPECT_EQ(about.find('\r'), std::string::npos);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = about.find('\n', start);
        // On the last line end is npos; the length is then huge and substr cuts it to what
        // remains. The line is stored before the loop ends, so "a\nb" gives two lines, and a final
        // line feed would add an empty fifteenth.
        lines.push_back(about.substr(start, end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    // The table below reads up to lines[13], so a wrong count has to end the test first.
    ASSERT_EQ(lines.size(), 14u);
    const struct {
        std::size_t line;  // counted from 1
        const char* text;
    } expected[] = {
        {1, "QUL Corvane_B v1.1(Model 6)"},
        {5, ""},
        {6, "Corvane Basic Edition"},
        {7, ""},
        {8, "Pitch - 1 Volt Per Octave"},
        {9, "Sync - Restarts Waveform on VC Rising"},
        {10, "On/Off - Oscillator On/Off"},
        {11, ""},
        {12, ""},
        {13, "** CAUTION ! HIGH VOLTAGE **"},
        {14, "NO USER SERVICABLE PARTS INSIDE"},
    };
    for (const auto& row : expected) {
        EXPECT_EQ(lines[row.line - 1], row.text) << "line " << row.line;
    }
    for (std::size_t line = 2; line <= 4; ++line) {
        EXPECT_FALSE(lines[line - 1].empty()) << "credit line " << line;
    }
}

TEST_F(ModulePropertiesTest, NullRecordIsRefused) {
    // Index 0 gives 1 with a real record, so the 0 here comes from the null pointer alone.
    EXPECT_EQ(getModuleProperties_(0, nullptr), 0);
}

}  // namespace
