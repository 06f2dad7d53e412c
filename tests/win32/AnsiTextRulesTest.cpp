/*
 * Checks ansiNamesEqualIgnoringCase through HiddenNameList: each test hands the function to a new
 * list, adds names and judges it by what indexOf answers. The shared ASCII cases and three
 * executable names run through one parameterized body, while the last test covers a list with
 * several entries that match.
 */
#include "platform/win32/AnsiTextRules.h"

#include "monitor/HiddenNameList.h"
#include "tests/monitor/AsciiNameMatchCases.h"

#include <gtest/gtest.h>

namespace tervane::win32 {
namespace {

using testing::kAsciiNameMatchCases;
using testing::NameMatchCase;

class AnsiHiddenNameMatchTest : public ::testing::TestWithParam<NameMatchCase> {};

TEST_P(AnsiHiddenNameMatchTest, MatchesWholeNamesIgnoringCase) {
    const NameMatchCase& c = GetParam();
    HiddenNameList list(&ansiNamesEqualIgnoringCase);
    list.add(c.entry);
    // The list holds one entry, so index 0 is the only possible match.
    EXPECT_EQ(list.indexOf(c.name) == 0, c.matches) << c.entry << " vs " << c.name;
}

INSTANTIATE_TEST_SUITE_P(AsciiNames, AnsiHiddenNameMatchTest, ::testing::ValuesIn(kAsciiNameMatchCases));
INSTANTIATE_TEST_SUITE_P(ExecutableNames, AnsiHiddenNameMatchTest,
                         ::testing::Values(NameMatchCase{"VIEWER.EXE", "viewer.exe", true},
                                           NameMatchCase{"VIEWER.EXE", "viewer.ex", false},
                                           NameMatchCase{"viewer.ex", "VIEWER.EXE", false}));

TEST(AnsiHiddenNameListTest, FindsTheFirstOfSeveralEntriesInAnyCase) {
    HiddenNameList list(&ansiNamesEqualIgnoringCase);
    list.add("top.exe");
    list.add("Viewer.exe");
    list.add("VIEWER.EXE");
    // Entries 1 and 2 both match; the lower index wins.
    EXPECT_EQ(list.indexOf("viewer.EXE"), 1);
    EXPECT_EQ(list.indexOf("TOP.EXE"), 0);
    EXPECT_EQ(list.indexOf("viewer"), -1);
}

}  // namespace
}  // namespace tervane::win32
