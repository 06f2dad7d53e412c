/*
 * Runs ToolhelpSnapshotSource against the live system, with real child processes and this test's
 * own process as the known entries to look for. Single entries are checked through findInSnapshot,
 * while whole refreshes write into a recording grid, which shows whether a hidden name is left
 * out. The last test compares handle probes around refreshes that succeed and refreshes that
 * throw. Tests with a child first require ready(), because its threads are certain to be running
 * only from then on.
 */
#include "platform/win32/ToolhelpSnapshotSource.h"

#include "monitor/ProcessTableRefresh.h"
#include "platform/win32/FileTime.h"
#include "platform/win32/WideNames.h"
#include "tests/fakes/RecordingGrid.h"
#include "tests/win32/ChildProcess.h"
#include "tests/win32/HandleLeakProbe.h"
#include "tests/win32/SnapshotEntry.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace tervane::win32 {
namespace {

using testing::ChildProcess;
using testing::findInSnapshot;
using testing::HandleLeakProbe;
using testing::kChildFileName;
using testing::RecordingGrid;

// Gives the clock as a plain integer, so that it can be compared with an entry's listedAt.
std::uint64_t systemTimeNow() {
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    return fileTimeValue(now);
}

class ToolhelpChildTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(ToolhelpChildTest, ListsAChildWithItsParentNameAndThreads) {
    const unsigned extraThreads = GetParam();
    ChildProcess child(extraThreads);
    ASSERT_TRUE(child.ready()) << child.whyNotReady();
    ToolhelpSnapshotSource source;
    // The clock is read on both sides of the snapshot, so listedAt has to lie between the two
    // readings. Equality passes, since the clock may not advance between calls.
    const std::uint64_t before = systemTimeNow();
    const auto entry = findInSnapshot(source, child.id());
    const std::uint64_t after = systemTimeNow();
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->parentProcessId, ::GetCurrentProcessId());
    // The main thread counts too: parameter 0 expects 1 thread and parameter 3 expects 4.
    EXPECT_EQ(entry->threadCount, 1 + extraThreads);
    // No process is opened for its creation time: the entry says when it
    // was listed instead.
    EXPECT_EQ(entry->startTime, std::nullopt);
    EXPECT_GE(entry->listedAt, before);
    EXPECT_LE(entry->listedAt, after);
    // Only the file name is compared, so a directory in front of it or a different case does not
    // fail the test.
    EXPECT_TRUE(wideNamesEqualIgnoringCase(removeDirectory(entry->exeFile, kWin32ExecutableNameRule), kChildFileName))
        << entry->exeFile;
}

INSTANTIATE_TEST_SUITE_P(ExtraThreads, ToolhelpChildTest, ::testing::Values(0u, 3u));

TEST(ToolhelpSnapshotSourceTest, ListsThisProcess) {
    ToolhelpSnapshotSource source;
    const auto entry = findInSnapshot(source, ::GetCurrentProcessId());
    ASSERT_TRUE(entry.has_value());
    EXPECT_GE(entry->threadCount, 1u);
    EXPECT_FALSE(entry->exeFile.empty());
}

TEST(ToolhelpSnapshotSourceTest, ARefreshHidesAChildByItsNameInAnyCase) {
    ChildProcess child(0);
    ASSERT_TRUE(child.ready()) << child.whyNotReady();
    const std::string childId = std::to_string(child.id());
    // The grid holds text, so the child's identifier is compared as a decimal string.
    const auto listsChild = [&childId](const RecordingGrid& grid) {
        for (const auto& row : grid.dataRows()) {
            if (row[kColumnId] == childId) {
                return true;
            }
        }
        return false;
    };
    ToolhelpSnapshotSource source;
    RecordingGrid grid;
    HiddenNameList hidden(&wideNamesEqualIgnoringCase);

    // The first refresh proves that the child is listed while nothing is hidden; without it, the
    // child's absence after the second would prove nothing.
    refreshProcessTable(source, grid, hidden, kWin32ExecutableNameRule);
    EXPECT_TRUE(listsChild(grid));
    hidden.add("SLEEPING_CHILD.EXE");
    refreshProcessTable(source, grid, hidden, kWin32ExecutableNameRule);
    EXPECT_FALSE(listsChild(grid));
}

// A grid that fails on its first write.
class ThrowingGrid final : public ProcessTableGrid {
public:
    int rowCount() const override { return inner.rowCount(); }
    void setRowCount(int count) override { inner.setRowCount(count); }
    // The exception leaves refreshProcessTable in the middle of its work, so the snapshot's handle
    // can be closed only by unwinding.
    void setCell(int, int, std::string_view) override { throw std::runtime_error("grid write failed"); }
    std::string cell(int column, int row) const override { return inner.cell(column, row); }
    RowSelection selection() const override { return inner.selection(); }

    RecordingGrid inner;
};

TEST(ToolhelpSnapshotSourceTest, EverySnapshotHandleIsClosedAlsoWhenTheRefreshFails) {
    ToolhelpSnapshotSource source;
    RecordingGrid grid;
    ThrowingGrid failing;
    const HiddenNameList hidden;
    refreshProcessTable(source, grid, hidden, kWin32ExecutableNameRule);  // settles lazy allocations
    const HandleLeakProbe afterAWalk;
    refreshProcessTable(source, grid, hidden, kWin32ExecutableNameRule);
    EXPECT_FALSE(afterAWalk.leaked());
    // The first exception may leave a handle of the runtime's behind for
    // good, which would read as a leak under Wine (where the probe goes by
    // the next handle value); a first failure settles it.
    EXPECT_THROW(refreshProcessTable(source, failing, hidden, kWin32ExecutableNameRule), std::runtime_error);
    // A new probe takes its baseline after the first failure, so only what the second failure
    // leaves open counts.
    const HandleLeakProbe afterAFailure;
    EXPECT_THROW(refreshProcessTable(source, failing, hidden, kWin32ExecutableNameRule), std::runtime_error);
    EXPECT_FALSE(afterAFailure.leaked());
}

}  // namespace
}  // namespace tervane::win32
