/*
 * Checks the two commands that act on listed processes: ending them and adding their names to the
 * hide list. Process control is a fake that logs its calls as text, so the tests compare the exact
 * order of open, terminate and release.
 */
#include "monitor/SelectedRowCommands.h"

#include "tests/fakes/RecordingProcessControl.h"

#include <gtest/gtest.h>

namespace tervane {
namespace {

using testing::RecordingProcessControl;
using Calls = std::vector<std::string>;
using Targets = std::vector<ListedProcess>;

// Process 300 is not among the existing ones, so no terminate or release follows its open, and 400
// still gets its turn. Each process is released before the next is opened.
TEST(TerminateProcessesTest, VisitsTheTargetsInOrderAndGoesOnPastOnesThatCannotBeOpened) {
    RecordingProcessControl control;
    control.existing = {{200, 20}, {400, 40}};
    terminateProcesses(Targets{{{200, 20}, "b"}, {{300, 30}, "c"}, {{400, 40}, "d"}}, control);
    EXPECT_EQ(control.calls, (Calls{"open 200", "terminate 200 4294967287", "release 200", "open 300", "open 400",
                                    "terminate 400 4294967287", "release 400"}));
}

TEST(TerminateProcessesTest, AnIdentifierThatNowNamesAnotherProcessIsPassedOver) {
    RecordingProcessControl control;
    control.existing = {{200, 21}};  // ended, and its identifier reused
    // The identifier matches, but the target's start time is 20 and the running process has 21.
    terminateProcesses(Targets{{{200, 20}, "b"}}, control);
    EXPECT_EQ(control.calls, (Calls{"open 200"}));
}

TEST(TerminateProcessesTest, NeverOpensIdentifiersThatAddressGroupsOrEveryProcessNorUnknownStarts) {
    RecordingProcessControl control;
    control.existing = {{7, 70}, {8, 80}, {9, 0}};
    terminateProcesses(Targets{{{0, 1}, "idle"},
                               {{7, 70}, "seven"},
                               {{4294967295u, 2}, "minus one"},
                               {{2147483648u, 3}, "negative"},
                               {{9, std::nullopt}, "no start time"},
                               {{8, 80}, "eight"}},
                       control);
    // Even a failed open is logged, so a missing "open 9" shows that the target without a start
    // time was never tried.
    EXPECT_EQ(control.calls, (Calls{"open 7", "terminate 7 4294967287", "release 7", "open 8", "terminate 8 4294967287",
                                    "release 8"}));
}

TEST(HideNamesTest, AddsEveryTargetsNameInOrderDuplicatesIncluded) {
    HiddenNameList hidden;
    const Targets targets{{{2, 2}, "prog2"}, {{3, 3}, "prog3"}, {{4, 4}, "prog2"}, {{5, 5}, ""}};
    hideNames(targets, hidden);
    // The second run appends the four names again at indexes 4 to 7, yet "PROG3" is still found at
    // 1.
    hideNames(targets, hidden);
    std::vector<std::string> entries;
    for (int index = 0; index < hidden.count(); ++index) {
        entries.push_back(hidden[index]);
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"prog2", "prog3", "prog2", "", "prog2", "prog3", "prog2", ""}));
    EXPECT_EQ(hidden.indexOf("PROG3"), 1);
    EXPECT_EQ(hidden.indexOf("prog1"), -1);
}

}  // namespace
}  // namespace tervane
