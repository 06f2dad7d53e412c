#include "monitor/HiddenNameList.h"
#include "platform/qt/UnicodeCaseFold.h"

#include <gtest/gtest.h>

namespace tervane {
namespace {

TEST(HiddenNameListTest, KeepsOrderAndDuplicatesAndFindsTheFirstMatch) {
    HiddenNameList list;
    EXPECT_EQ(list.indexOf("a"), -1);
    EXPECT_EQ(list.add("Bash"), 0);
    EXPECT_EQ(list.add("top"), 1);
    EXPECT_EQ(list.add("BASH"), 2);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list[2], "BASH");
    EXPECT_EQ(list.indexOf("bash"), 0);
    EXPECT_EQ(list.indexOf("TOP"), 1);
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.indexOf("bash"), -1);
    list.clear();  // on an empty list, nothing
    EXPECT_EQ(list.add("top"), 0);
    EXPECT_EQ(list.indexOf("top"), 0);
}

struct MatchCase {
    const char* entry;
    const char* name;
    bool matches;
};

class HiddenNameMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(HiddenNameMatchTest, MatchesWholeNamesIgnoringCase) {
    const MatchCase& c = GetParam();
    for (const CaseFoldFunction fold : {&foldAsciiCase, &foldUnicodeCase}) {
        HiddenNameList list(fold);
        list.add(c.entry);
        EXPECT_EQ(list.indexOf(c.name) == 0, c.matches) << c.entry << " vs " << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(AsciiNames, HiddenNameMatchTest,
                         ::testing::Values(MatchCase{"Viewer.exe", "viewer.EXE", true},
                                           MatchCase{"viewer", "viewer.exe", false},
                                           MatchCase{"viewer.exe", "viewer", false},
                                           MatchCase{"view*", "viewer", false},
                                           MatchCase{"view?r", "viewer", false},
                                           MatchCase{"name ", "name", false},
                                           MatchCase{"", "", true},
                                           MatchCase{"", "a", false},
                                           MatchCase{"a", "", false},
                                           MatchCase{"[x]", "[X]", true},
                                           MatchCase{"@", "`", false}));

TEST(HiddenNameListTest, UnicodeFoldingIgnoresCaseBeyondAscii) {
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
