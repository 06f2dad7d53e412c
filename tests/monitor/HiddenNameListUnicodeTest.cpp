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
