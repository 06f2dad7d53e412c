/*
 * Runs real child processes and checks their rows in the grid: the parent, name and thread count
 * shown, then hiding by name and showing again. Each test adds its children's ids to the backends'
 * set before waiting for their rows.
 */
#include "WindowTestSupport.h"
#include "tests/win32/ChildProcess.h"

namespace tervane::testing {
namespace {

class LiveRowsTest : public WindowTest {};

TEST_F(LiveRowsTest, ListsAChildWithItsParentNameAndThreads) {
    ChildProcess child(3);
    ASSERT_TRUE(child.ready()) << child.whyNotReady();
    backends.children->insert(child.id());
    // Rows count from 1 here, with 0 for a row that never came; the grid reader counts from 0,
    // hence row - 1.
    const int row = waitForRow(child.id());
    ASSERT_GT(row, 0);
    EXPECT_EQ(grid().text(row - 1, kColumnParent), std::to_string(::GetCurrentProcessId()));
    EXPECT_EQ(grid().text(row - 1, kColumnProgram), kChildFileName);
    // The 3 threads asked for and the child's initial one.
    EXPECT_EQ(grid().text(row - 1, kColumnThreads), "4");
}

TEST_F(LiveRowsTest, HideSelectedLeavesTheNameOutAndShowAllBringsItBack) {
    ChildProcess first(0);
    ChildProcess second(0);
    ASSERT_TRUE(first.ready() && second.ready());
    backends.children->insert({first.id(), second.id()});
    const int row = waitForRow(first.id());
    ASSERT_GT(row, 0);
    ASSERT_GT(waitForRow(second.id()), 0);

    clickRow(row);
    ASSERT_EQ(grid().selectedRows(), std::vector<int>{row});
    chooseAfterMenuKey(TForm1::HideSelected1);
    // Both children run the one executable: the table falls back to its blank row.
    ASSERT_TRUE(pumpUntil([&] { return grid().itemCount() == 1 && grid().text(0, kColumnId).empty(); }, 5000));
    // One entry hides both rows, because the list holds names, not process ids.
    ASSERT_EQ(HideList->count(), 1);
    EXPECT_EQ((*HideList)[0], kChildFileName);

    chooseAfterMenuKey(TForm1::ShowAll1);
    EXPECT_GT(waitForRow(first.id()), 0);
    EXPECT_GT(waitForRow(second.id()), 0);
    EXPECT_EQ(HideList->count(), 0);
}

}  // namespace
}  // namespace tervane::testing
