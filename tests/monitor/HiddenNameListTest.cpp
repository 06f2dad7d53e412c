/*
 * Exercises the hide list as an ordered collection of names and as a matcher. The parameterized
 * tests run the same steps on a list built from a fold function and on one built from an equality
 * function, so both must give the same indexes. A last test uses a comparison that is no case rule
 * at all.
 */
#include "monitor/HiddenNameList.h"

#include "tests/monitor/AsciiNameMatchCases.h"

#include <gtest/gtest.h>

namespace tervane {
namespace {

using testing::kAsciiNameMatchCases;
using testing::NameMatchCase;

bool asciiNamesEqual(std::string_view a, std::string_view b) { return foldAsciiCase(a) == foldAsciiCase(b); }

// The two ways a list can match: by a fold key or by a platform comparison.
struct ListKind {
    const char* what;
    // Builds a new empty list on each call, so no entries carry over to the next test or kind.
    HiddenNameList (*make)();
};

void PrintTo(const ListKind& kind, std::ostream* out) { *out << kind.what; }

const ListKind kListKinds[] = {
    {"Folding", [] { return HiddenNameList(&foldAsciiCase); }},
    {"Comparing", [] { return HiddenNameList(&asciiNamesEqual); }},
};

class HiddenNameListTest : public ::testing::TestWithParam<ListKind> {};

TEST_P(HiddenNameListTest, KeepsOrderAndDuplicatesAndFindsTheFirstMatch) {
    HiddenNameList list = GetParam().make();
    EXPECT_EQ(list.indexOf("a"), -1);
    EXPECT_EQ(list.add("Bash"), 0);
    EXPECT_EQ(list.add("top"), 1);
    EXPECT_EQ(list.add("BASH"), 2);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list[2], "BASH");
    // Entry 0 "Bash" and entry 2 "BASH" both match; the lower index wins.
    EXPECT_EQ(list.indexOf("bash"), 0);
    EXPECT_EQ(list.indexOf("TOP"), 1);
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.indexOf("bash"), -1);
    list.clear();  // on an empty list, nothing
    EXPECT_EQ(list.add("top"), 0);
    EXPECT_EQ(list.indexOf("top"), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HiddenNameListTest, ::testing::ValuesIn(kListKinds),
                         [](const ::testing::TestParamInfo<ListKind>& info) { return info.param.what; });

class HiddenNameMatchTest : public ::testing::TestWithParam<NameMatchCase> {};

TEST_P(HiddenNameMatchTest, MatchesWholeNamesIgnoringCase) {
    const NameMatchCase& c = GetParam();
    for (const ListKind& kind : kListKinds) {
        HiddenNameList list = kind.make();
        list.add(c.entry);
        // The list holds one entry, so a match can only be index 0.
        EXPECT_EQ(list.indexOf(c.name) == 0, c.matches) << kind.what << ": " << c.entry << " vs " << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(AsciiNames, HiddenNameMatchTest, ::testing::ValuesIn(kAsciiNameMatchCases));

// Same first letter: a comparison no fold key could stand for.
bool sameInitial(std::string_view a, std::string_view b) { return !a.empty() && !b.empty() && a.front() == b.front(); }

// "x9" matches both "x1" and "x3" and gets index 0. "z" and "" share no initial with an entry.
TEST(ComparingHiddenNameListTest, GivesTheFirstEntryThePlatformComparisonCallsEqual) {
    HiddenNameList list(&sameInitial);
    list.add("x1");
    list.add("y2");
    list.add("x3");
    EXPECT_EQ(list.indexOf("x9"), 0);
    EXPECT_EQ(list.indexOf("y0"), 1);
    EXPECT_EQ(list.indexOf("z"), -1);
    EXPECT_EQ(list.indexOf(""), -1);
}

}  // namespace
}  // namespace tervane
