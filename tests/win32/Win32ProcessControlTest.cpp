#include "platform/win32/Win32ProcessControl.h"

#include "monitor/SelectedRowCommands.h"
#include "tests/fakes/RecordingGrid.h"
#include "tests/win32/ChildProcess.h"
#include "tests/win32/HandleLeakProbe.h"

#include <gtest/gtest.h>

#include <string>

namespace tervane::win32 {
namespace {

using testing::ChildProcess;
using testing::HandleLeakProbe;
using testing::RecordingGrid;

void endThroughTheControl(Win32ProcessControl& control, const ChildProcess& child) {
    const ProcessHandle handle = control.openForTermination(child.id());
    ASSERT_NE(handle, kNoProcessHandle);
    control.terminate(handle, kTerminatedExitCode);
    control.release(handle);
}

void endThroughASelectedRow(Win32ProcessControl& control, const ChildProcess& child) {
    RecordingGrid grid;
    grid.setRowCount(3);
    grid.setCell(kColumnId, 1, "0");
    grid.setCell(kColumnId, 2, std::to_string(child.id()));
    grid.selected = {2, 2};
    // Nothing but this test's own child may be selected when the command runs.
    ASSERT_EQ(grid.selection(), (RowSelection{2, 2}));
    ASSERT_EQ(grid.cell(kColumnId, 2), std::to_string(child.id()));
    terminateSelectedProcesses(grid, control);
}

struct Road {
    const char* what;
    void (*end)(Win32ProcessControl&, const ChildProcess&);
};

void PrintTo(const Road& road, std::ostream* out) { *out << road.what; }

class Win32TerminationTest : public ::testing::TestWithParam<Road> {};

TEST_P(Win32TerminationTest, EndsTheChildWithTheTerminatedExitCodeAndReleasesTheHandle) {
    ChildProcess child(1);
    ASSERT_TRUE(child.ready());
    Win32ProcessControl control;
    const HandleLeakProbe probe;
    GetParam().end(control, child);
    EXPECT_FALSE(probe.leaked());
    EXPECT_EQ(child.exitCode(), 0xFFFFFFF7u);
}

INSTANTIATE_TEST_SUITE_P(Roads, Win32TerminationTest,
                         ::testing::Values(Road{"Control", &endThroughTheControl},
                                           Road{"SelectedRow", &endThroughASelectedRow}),
                         [](const ::testing::TestParamInfo<Road>& info) { return info.param.what; });

TEST(Win32ProcessControlTest, OpensForTerminationAloneAndNotInheritable) {
    ChildProcess child(0);
    ASSERT_TRUE(child.ready());
    Win32ProcessControl control;
    const ProcessHandle opened = control.openForTermination(child.id());
    ASSERT_NE(opened, kNoProcessHandle);
    const auto handle = reinterpret_cast<HANDLE>(opened);
    DWORD flags = 0;
    ASSERT_TRUE(::GetHandleInformation(handle, &flags));
    EXPECT_EQ(flags & HANDLE_FLAG_INHERIT, 0u);
    // Waiting needs SYNCHRONIZE, which was not asked for.
    EXPECT_EQ(::WaitForSingleObject(handle, 0), WAIT_FAILED);
    control.release(opened);
    EXPECT_EQ(::WaitForSingleObject(child.handle(), 0), static_cast<DWORD>(WAIT_TIMEOUT));  // still running
}

TEST(Win32ProcessControlTest, RefusesIdentifierZero) {
    Win32ProcessControl control;
    const ProcessHandle handle = control.openForTermination(0);
    EXPECT_EQ(handle, kNoProcessHandle);
    // What the command does with a refused open: nothing at all.
    control.terminate(handle, kTerminatedExitCode);
    control.release(handle);
}

}  // namespace
}  // namespace tervane::win32
