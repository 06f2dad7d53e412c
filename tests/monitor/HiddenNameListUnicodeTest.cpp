#include "monitor/HiddenNameList.h"
#include "platform/qt/UnicodeCaseFold.h"

#include "tests/monitor/AsciiNameMatchCases.h"

#include <gtest/gtest.h>

namespace tervane {
namespace {

using testing::kAsciiNameMatchCases;
using testing::NameMatchCase;

class UnicodeHiddenNameMatchTest : public ::testing::TestWithParam<NameMatchCase> {};

TEST_P(UnicodeHiddenNameMatchTest, MatchesWholeNamesIgnoringCase) {
    const NameMatchCase& c = GetParam();
    HiddenNameList list(&foldUnicodeCase);
    list.add(c.entry);
    EXPECT_EQ(list.indexOf(c.name) == 0, c.matches) << c.entry << " vs " << c.name;
}

INSTANTIATE_TEST_SUITE_P(AsciiNames, UnicodeHiddenNameMatchTest, ::testing::ValuesIn(kAsciiNameMatchCases));

// Names that are not valid UTF-8 match on their bytes: decoded, each invalid
// byte would become the same U+FFFD.
constexpr NameMatchCase kInvalidTextCases[] = {
    {"x\xff", "x\xff", true},
    {"x\xff", "x\xfe", false},
    {"x\xfe", "x\xff", false},
    {"x\xff", "x\xef\xbf\xbd", false},  // a real U+FFFD
    {"x\xef\xbf\xbd", "x\xff", false},
    {"x\xef\xbf\xbd", "X\xef\xbf\xbd", true},
    {"x\xff", "X\xff", true},
    {"\xc3\xa4\xff", "\xc3\x84\xff", false},  // bytes beyond ASCII are not folded there
    {"\xef\xbb\xbfx", "x", false},            // a byte order mark is part of the name
};

INSTANTIATE_TEST_SUITE_P(InvalidText, UnicodeHiddenNameMatchTest, ::testing::ValuesIn(kInvalidTextCases));

TEST(UnicodeHiddenNameListTest, HidingANameWithInvalidBytesHidesOnlyThatName) {
    HiddenNameList list(&foldUnicodeCase);
    list.add("x\xfe");
    list.add("x\xef\xbf\xbd");
    list.add("x\xff");
    EXPECT_EQ(list.indexOf("x\xfe"), 0);
    EXPECT_EQ(list.indexOf("x\xef\xbf\xbd"), 1);
    EXPECT_EQ(list.indexOf("x\xff"), 2);
    EXPECT_EQ(list.indexOf("x\xfd"), -1);
}

TEST(UnicodeHiddenNameListTest, UnicodeFoldingIgnoresCaseBeyondAscii) {
    HiddenNameList list(&foldUnicodeCase);
    list.add("Größe");
    list.add("ΣΟΦΙΑ");
    EXPECT_EQ(list.indexOf("GRÖSSE"), -1);  // simple folding: ß is not "ss"
    EXPECT_EQ(list.indexOf("gröSSe"), -1);
    EXPECT_EQ(list.indexOf("GRÖßE"), 0);
    EXPECT_EQ(list.indexOf("σοφια"), 1);
    EXPECT_EQ(list.indexOf("Größe2"), -1);
}

}  // namespace
}  // namespace tervane
