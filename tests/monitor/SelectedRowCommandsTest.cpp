#include "monitor/SelectedRowCommands.h"

#include "tests/fakes/RecordingGrid.h"
#include "tests/fakes/RecordingProcessControl.h"

#include <gtest/gtest.h>

namespace tervane {
namespace {

using testing::RecordingGrid;
using testing::RecordingProcessControl;
using Calls = std::vector<std::string>;

RecordingGrid gridWithIds(std::initializer_list<const char*> ids) {
    RecordingGrid grid;
    grid.setRowCount(static_cast<int>(ids.size()) + 1);
    int row = 1;
    for (const char* id : ids) {
        grid.setCell(kColumnId, row, id);
        grid.setCell(kColumnProgram, row, std::string("prog") + id);
        ++row;
    }
    return grid;
}

TEST(TerminateSelectedTest, VisitsTheSelectedRowsTopToBottom) {
    RecordingGrid grid = gridWithIds({"100", "200", "300", "400"});
    grid.selected = {2, 4};
    RecordingProcessControl control;
    control.existing = {200, 400};
    terminateSelectedProcesses(grid, control);
    EXPECT_EQ(control.calls, (Calls{"open 200", "terminate 200 4294967287", "release 200", "open 300", "open 400",
                                    "terminate 400 4294967287", "release 400"}));
}

TEST(TerminateSelectedTest, NeverOpensIdentifiersThatAddressGroupsOrEveryProcess) {
    // The blank row, a zero, -1 and other negative pids, each between live rows.
    RecordingGrid grid = gridWithIds({"", "7", "0", "-1", "4294967295", "2147483648", "-42", " +8"});
    grid.selected = {1, 8};
    RecordingProcessControl control;
    control.existing = {7, 8};
    terminateSelectedProcesses(grid, control);
    EXPECT_EQ(control.calls, (Calls{"open 7", "terminate 7 4294967287", "release 7", "open 8", "terminate 8 4294967287",
                                    "release 8"}));
}

TEST(TerminateSelectedTest, TheBlankRowAloneDoesNothing) {
    RecordingGrid grid;  // header and one blank row
    RecordingProcessControl control;
    terminateSelectedProcesses(grid, control);
    EXPECT_TRUE(control.calls.empty());
}

TEST(HideSelectedTest, AddsEverySelectedNameInOrderDuplicatesIncluded) {
    RecordingGrid grid = gridWithIds({"1", "2", "3", "4", "5"});
    grid.setCell(kColumnProgram, 5, "prog2");  // a second row of one name
    grid.selected = {2, 5};
    HiddenNameList hidden;
    hideSelectedNames(grid, hidden);
    hideSelectedNames(grid, hidden);
    std::vector<std::string> entries;
    for (int index = 0; index < hidden.count(); ++index) {
        entries.push_back(hidden[index]);
    }
    EXPECT_EQ(entries,
              (std::vector<std::string>{"prog2", "prog3", "prog4", "prog2", "prog2", "prog3", "prog4", "prog2"}));
    EXPECT_EQ(hidden.indexOf("PROG3"), 1);
    EXPECT_EQ(hidden.indexOf("prog1"), -1);
}

TEST(HideSelectedTest, TheBlankRowAddsTheEmptyName) {
    RecordingGrid grid;
    HiddenNameList hidden;
    hideSelectedNames(grid, hidden);
    ASSERT_EQ(hidden.count(), 1);
    EXPECT_EQ(hidden.indexOf(""), 0);
    EXPECT_EQ(hidden.indexOf("bash"), -1);
}

}  // namespace
}  // namespace tervane
