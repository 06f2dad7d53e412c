#include "platform/win32/Win32ProcessControl.h"

#include "monitor/ProcessTableRefresh.h"
#include "monitor/SelectedRowCommands.h"
#include "platform/win32/AnsiTextRules.h"
#include "tests/fakes/ListedSnapshotSource.h"
#include "tests/fakes/RecordingGrid.h"
#include "tests/win32/ChildProcess.h"
#include "tests/win32/HandleLeakProbe.h"

#include <gtest/gtest.h>

#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tervane::win32 {
namespace {

using testing::ChildProcess;
using testing::HandleLeakProbe;
using testing::ListedSnapshotSource;
using testing::RecordingGrid;

std::uint64_t creationTime(HANDLE process) {
    FILETIME creation{}, exit{}, kernel{}, user{};
    ::GetProcessTimes(process, &creation, &exit, &kernel, &user);
    return (static_cast<std::uint64_t>(creation.dwHighDateTime) << 32) | creation.dwLowDateTime;
}

ProcessIdentity identityOf(const ChildProcess& child) { return {child.id(), creationTime(child.handle())}; }

void endThroughTheControl(Win32ProcessControl& control, const ChildProcess& child) {
    const ProcessHandle handle = control.openForTermination(identityOf(child));
    ASSERT_NE(handle, kNoProcessHandle);
    control.terminate(handle, kTerminatedExitCode);
    control.release(handle);
}

// The table's row, as the command takes it: the process listed there.
std::vector<ListedProcess> listedRows(ListedSnapshotSource& source) {
    RecordingGrid grid;
    ListedProcesses listed;
    refreshProcessTable(source, grid, listed, HiddenNameList(), kWin32ExecutableNameRule);
    std::vector<ListedProcess> rows;
    for (int row = 1; row < grid.rowCount(); ++row) {
        if (const ListedProcess* shown = listed.atRow(row)) {
            rows.push_back(*shown);
        }
    }
    return rows;
}

void endThroughTheCommand(Win32ProcessControl& control, const ChildProcess& child) {
    ListedSnapshotSource source;
    source.entries = {{0, 0, 1, "[System Process]", std::nullopt},
                      {child.id(), 1, 1, "child.exe", identityOf(child).startTime}};
    const std::vector<ListedProcess> targets = listedRows(source);
    // Nothing but this test's own child may be a target when the command runs.
    ASSERT_EQ(targets.size(), 2u);
    ASSERT_EQ(targets[1].process, identityOf(child));
    terminateProcesses(targets, control);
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
                                           Road{"Command", &endThroughTheCommand}),
                         [](const ::testing::TestParamInfo<Road>& info) { return info.param.what; });

TEST(Win32ProcessControlTest, OpensForTerminationAndQueryOnlyAndNotInheritable) {
    ChildProcess child(0);
    ASSERT_TRUE(child.ready());
    Win32ProcessControl control;
    const ProcessHandle opened = control.openForTermination(identityOf(child));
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

TEST(Win32ProcessControlTest, RefusesIdentifierZeroWithoutASystemCall) {
    Win32ProcessControl control;
    // OpenProcess refuses identifier 0 by itself, and says so in the last
    // error: the error left as it was shows that no call was made.
    constexpr DWORD kUntouched = 0x20000042;
    ::SetLastError(kUntouched);
    const ProcessHandle handle = control.openForTermination({0, 0});
    EXPECT_EQ(::GetLastError(), kUntouched);
    EXPECT_EQ(handle, kNoProcessHandle);
    // What the command does with a refused open: nothing at all.
    control.terminate(handle, kTerminatedExitCode);
    control.release(handle);
}

// The identifier names a live process, but not the one that was listed.
TEST(Win32ProcessControlTest, PassesOverAnotherCreationTimeOrAnUnknownOne) {
    ChildProcess child(0);
    ASSERT_TRUE(child.ready());
    Win32ProcessControl control;
    const HandleLeakProbe probe;
    const ProcessIdentity listed = identityOf(child);
    for (const ProcessIdentity& stale :
         {ProcessIdentity{listed.processId, *listed.startTime - 1},
          ProcessIdentity{listed.processId, *listed.startTime + 1}, ProcessIdentity{listed.processId, std::nullopt}}) {
        const ProcessHandle handle = control.openForTermination(stale);
        control.terminate(handle, kTerminatedExitCode);
        control.release(handle);
        EXPECT_EQ(handle, kNoProcessHandle);
    }
    EXPECT_FALSE(probe.leaked());
    EXPECT_EQ(::WaitForSingleObject(child.handle(), 0), static_cast<DWORD>(WAIT_TIMEOUT));  // still running
}

// A listed child ends and a new child gets its identifier before the next
// refresh: the command chosen on the old row leaves the new child alone.
TEST(Win32PidReuseTest, ANewProcessUnderTheListedIdentifierIsPassedOver) {
    // The system hands identifiers out again in its own time, Wine only once
    // hundreds of identifiers are free: start and end children until a new
    // one gets the identifier of one that ended.
    std::map<DWORD, ProcessIdentity> ended;
    std::deque<std::unique_ptr<ChildProcess>> running;
    ProcessIdentity listed;
    std::unique_ptr<ChildProcess> successor;
    for (int attempt = 0; attempt < 600 && !successor; ++attempt) {
        auto child = std::make_unique<ChildProcess>(0);
        ASSERT_TRUE(child->ready());
        if (const auto found = ended.find(child->id()); found != ended.end()) {
            listed = found->second;
            successor = std::move(child);
            break;
        }
        running.push_back(std::move(child));
        if (running.size() > 4) {
            ended[running.front()->id()] = identityOf(*running.front());
            running.pop_front();  // ends it and frees its identifier
        }
    }
    if (!successor) {
        GTEST_SKIP() << "no identifier was handed out again";
    }
    std::cout << "identifier " << listed.processId << " handed out again" << std::endl;
    ASSERT_NE(identityOf(*successor).startTime, listed.startTime);
    ListedSnapshotSource source;
    source.entries = {{listed.processId, 1, 1, "child.exe", listed.startTime}};
    Win32ProcessControl control;
    terminateProcesses(listedRows(source), control);
    EXPECT_EQ(::WaitForSingleObject(successor->handle(), 0), static_cast<DWORD>(WAIT_TIMEOUT));  // still running
}

}  // namespace
}  // namespace tervane::win32
