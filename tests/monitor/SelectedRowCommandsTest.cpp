#include "monitor/SelectedRowCommands.h"

#include "monitor/ProcessTableRefresh.h"
#include "tests/fakes/ListedSnapshotSource.h"
#include "tests/fakes/RecordingGrid.h"
#include "tests/fakes/RecordingProcessControl.h"

#include <gtest/gtest.h>

namespace tervane {
namespace {

using testing::ListedSnapshotSource;
using testing::RecordingGrid;
using testing::RecordingProcessControl;
using Calls = std::vector<std::string>;

// A table kept by the refresh, a selection the test sets, and the processes
// chosen when the test says the user set it.
class ChosenProcessCommandsTest : public ::testing::Test {
protected:
    void list(std::initializer_list<ProcessEntry> entries) {
        source.entries = entries;
        refreshProcessTable(source, grid, listed, hidden, kLinuxExecutableNameRule);
    }
    void userSelects(int top, int bottom) {
        grid.selected = {top, bottom};
        chosen.choose(grid, listed);
    }

    ListedSnapshotSource source;
    RecordingGrid grid;
    ListedProcesses listed;
    HiddenNameList hidden;
    ChosenProcesses chosen;
    RecordingProcessControl control;
};

TEST_F(ChosenProcessCommandsTest, TerminateVisitsTheChosenRowsTopToBottom) {
    list({{100, 1, 1, "a", 10}, {200, 1, 1, "b", 20}, {300, 1, 1, "c", 30}, {400, 1, 1, "d", 40}});
    userSelects(2, 4);
    control.existing = {{200, 20}, {400, 40}};
    terminateChosenProcesses(chosen, control);
    EXPECT_EQ(control.calls, (Calls{"open 200", "terminate 200 4294967287", "release 200", "open 300", "open 400",
                                    "terminate 400 4294967287", "release 400"}));
}

// The highlight stays on row 2 while the refresh moves c into it.
TEST_F(ChosenProcessCommandsTest, ARefreshThatMovesOtherProcessesIntoTheSelectedRowsChangesNothing) {
    list({{100, 1, 1, "a", 10}, {200, 1, 1, "b", 20}, {300, 1, 1, "c", 30}});
    userSelects(2, 2);
    list({{200, 1, 1, "b", 20}, {300, 1, 1, "c", 30}});
    ASSERT_EQ(grid.cell(kColumnId, 2), "300");
    control.existing = {{200, 20}, {300, 30}};
    terminateChosenProcesses(chosen, control);
    hideChosenNames(chosen, hidden);
    EXPECT_EQ(control.calls, (Calls{"open 200", "terminate 200 4294967287", "release 200"}));
    ASSERT_EQ(hidden.count(), 1);
    EXPECT_EQ(hidden[0], "b");
}

TEST_F(ChosenProcessCommandsTest, AnIdentifierThatNowNamesAnotherProcessIsPassedOver) {
    list({{200, 1, 1, "b", 20}});
    userSelects(1, 1);
    control.existing = {{200, 21}};  // ended, and its identifier reused
    terminateChosenProcesses(chosen, control);
    EXPECT_EQ(control.calls, (Calls{"open 200"}));
}

TEST_F(ChosenProcessCommandsTest, NeverOpensIdentifiersThatAddressGroupsOrEveryProcessNorUnknownStarts) {
    list({{0, 0, 1, "idle", 1},
          {7, 1, 1, "seven", 70},
          {4294967295u, 1, 1, "minus one", 2},
          {2147483648u, 1, 1, "negative", 3},
          {9, 1, 1, "no start time", std::nullopt},
          {8, 1, 1, "eight", 80}});
    userSelects(1, 6);
    control.existing = {{7, 70}, {8, 80}, {9, 0}};
    terminateChosenProcesses(chosen, control);
    EXPECT_EQ(control.calls, (Calls{"open 7", "terminate 7 4294967287", "release 7", "open 8", "terminate 8 4294967287",
                                    "release 8"}));
}

TEST_F(ChosenProcessCommandsTest, TheBlankRowChoosesNoneEvenWhenAProcessAppearsInIt) {
    list({});
    userSelects(1, 1);
    list({{300, 1, 1, "newcomer", 30}});
    ASSERT_EQ(grid.cell(kColumnId, 1), "300");
    control.existing = {{300, 30}};
    terminateChosenProcesses(chosen, control);
    hideChosenNames(chosen, hidden);
    EXPECT_TRUE(control.calls.empty());
    EXPECT_EQ(hidden.count(), 0);
}

TEST_F(ChosenProcessCommandsTest, NothingIsChosenUntilTheUserSetsTheSelection) {
    list({{100, 1, 1, "a", 10}});
    control.existing = {{100, 10}};
    terminateChosenProcesses(chosen, control);
    EXPECT_TRUE(control.calls.empty());
}

TEST_F(ChosenProcessCommandsTest, HideAddsEveryChosenNameInOrderDuplicatesIncluded) {
    list({{1, 1, 1, "prog1", 1}, {2, 1, 1, "prog2", 2}, {3, 1, 1, "prog3", 3}, {4, 1, 1, "prog4", 4}});
    userSelects(2, 4);
    hideChosenNames(chosen, hidden);
    hideChosenNames(chosen, hidden);
    std::vector<std::string> entries;
    for (int index = 0; index < hidden.count(); ++index) {
        entries.push_back(hidden[index]);
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"prog2", "prog3", "prog4", "prog2", "prog3", "prog4"}));
    EXPECT_EQ(hidden.indexOf("PROG3"), 1);
    EXPECT_EQ(hidden.indexOf("prog1"), -1);
}

}  // namespace
}  // namespace tervane
