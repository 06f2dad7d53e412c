// Thousands of refreshes from the real /proc, as hours of the 700 ms timer
// would run them: no descriptor and no memory may pile up.
#include "CaseNames.h"
#include "monitor/ProcessTableRefresh.h"
#include "tests/fakes/RecordingGrid.h"

#include "OpenDescriptors.h"
#include "RealSnapshotSources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <set>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define TERVANE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TERVANE_ADDRESS_SANITIZER 1
#endif
#endif

namespace tervane {
namespace {

using ::tervane::testing::NameCaseByWhat;
using ::tervane::testing::openDescriptors;
using ::tervane::testing::RealSnapshotSource;
using ::tervane::testing::realSnapshotSources;
using ::tervane::testing::RecordingGrid;

constexpr int kRefreshes = 10'000;

#ifndef TERVANE_ADDRESS_SANITIZER
// Bytes the program has taken from malloc and not given back.
std::size_t heapInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}
#endif

class LeakTest : public ::testing::TestWithParam<RealSnapshotSource> {};

TEST_P(LeakTest, RefreshesLeaveDescriptorsAndHeapWhereTheyWere) {
    const std::set<int> before = openDescriptors();
    {
        const std::unique_ptr<ProcessSnapshotSource> source = GetParam().make();
        RecordingGrid grid;
        const HiddenNameList nothingHidden;
        // The first refresh sizes the grid and whatever the source keeps.
        refreshProcessTable(*source, grid, nothingHidden, kLinuxExecutableNameRule);
        grid.rowCountChanges.reserve(4);
        const std::size_t descriptorsAtStart = openDescriptors().size();
        const int processesAtStart = grid.rowCount() - 1;
#ifndef TERVANE_ADDRESS_SANITIZER
        // The sanitizer's allocator keeps its own books; its leak check at
        // exit stands in for this one.
        const std::size_t heapAtStart = heapInUse();
#endif

        for (int i = 0; i < kRefreshes; ++i) {
            refreshProcessTable(*source, grid, nothingHidden, kLinuxExecutableNameRule);
            grid.rowCountChanges.clear();
        }

        const int processesAtEnd = grid.rowCount() - 1;
        // A source may keep one descriptor per live process, never more.
        const std::size_t newProcesses = static_cast<std::size_t>(std::max(0, processesAtEnd - processesAtStart));
        EXPECT_LE(openDescriptors().size(), descriptorsAtStart + newProcesses)
            << processesAtStart << " processes at the start, " << processesAtEnd << " at the end";
#ifndef TERVANE_ADDRESS_SANITIZER
        // One lost block per refresh would be kRefreshes * 32 bytes; a grid
        // row and what a source keeps for a process take far less than 1 KiB.
        const std::size_t heapAtEnd = heapInUse();
        const std::size_t allowed = 64 * 1024 + newProcesses * 1024;
        EXPECT_LE(heapAtEnd, heapAtStart + allowed)
            << "heap grew from " << heapAtStart << " to " << heapAtEnd << " bytes";
        std::printf("heap %zu -> %zu bytes, %d -> %d processes\n", heapAtStart, heapAtEnd, processesAtStart,
                    processesAtEnd);
#endif
    }
    EXPECT_EQ(openDescriptors(), before);
}

INSTANTIATE_TEST_SUITE_P(Sources, LeakTest, realSnapshotSources(), NameCaseByWhat());

}  // namespace
}  // namespace tervane
