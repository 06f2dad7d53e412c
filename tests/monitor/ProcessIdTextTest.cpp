/*
 * Pins how text becomes a 32-bit process identifier, and which identifiers may be signalled. The
 * two belong together: text without digits or out of range still gives a number, so the second
 * check has to turn away values such as 0 and 0xFFFFFFFF.
 */
#include "monitor/ProcessIdText.h"

#include <gtest/gtest.h>

#include <string>

namespace tervane {
namespace {

struct Case {
    const char* text;
    std::uint32_t expected;
};

// The text, quoted and escaped, names the case.
void PrintTo(const Case& c, std::ostream* out) { *out << ::testing::PrintToString(std::string(c.text)); }

class ProcessIdTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(ProcessIdTextTest, ReadsLikeAtolOn32Bits) {
    EXPECT_EQ(parseProcessIdText(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// Values wrap modulo 2^32: 99999999999 less 23 times 4294967296 gives 1215752191. Reading stops at
// the first character that does not fit, so "12abc" gives 12, and a second sign, as in "+-3",
// gives 0.
INSTANTIATE_TEST_SUITE_P(Texts, ProcessIdTextTest,
                         ::testing::Values(Case{"", 0}, Case{"0", 0}, Case{"42", 42}, Case{"  42", 42},
                                           Case{"\t\n42", 42}, Case{"+7", 7}, Case{"-1", 0xFFFFFFFFu},
                                           Case{"12abc", 12}, Case{"abc", 0}, Case{"-", 0}, Case{"+-3", 0},
                                           Case{"4 2", 4}, Case{"4294967287", 4294967287u},
                                           Case{"4294967295", 4294967295u}, Case{"4294967296", 0},
                                           Case{"99999999999", 1215752191u}, Case{"-2147483648", 2147483648u}));

// POSIX kill takes 0 and negative identifiers as process groups or every process.
TEST(ProcessIdTextTest, OnlyPositiveSigned32BitIdentifiersMayBeSignalled) {
    EXPECT_FALSE(isSignallableProcessId(0));
    EXPECT_FALSE(isSignallableProcessId(0xFFFFFFFFu));  // -1
    EXPECT_FALSE(isSignallableProcessId(0x80000000u));  // most negative
    EXPECT_TRUE(isSignallableProcessId(1));
    EXPECT_TRUE(isSignallableProcessId(0x7FFFFFFFu));
}

}  // namespace
}  // namespace tervane
