#include "platform/win32/Win32ProcessControl.h"

#include "monitor/SelectedRowCommands.h"
#include "platform/win32/FileTime.h"
#include "platform/win32/ToolhelpSnapshotSource.h"
#include "tests/win32/ChildProcess.h"
#include "tests/win32/HandleLeakProbe.h"
#include "tests/win32/SnapshotEntry.h"

#include <gtest/gtest.h>

#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tervane::win32 {
namespace {

using testing::ChildProcess;
using testing::findInSnapshot;
using testing::HandleLeakProbe;

std::uint64_t creationTime(HANDLE process) {
    FILETIME creation{}, exit{}, kernel{}, user{};
    ::GetProcessTimes(process, &creation, &exit, &kernel, &user);
    return fileTimeValue(creation);
}

ProcessIdentity identityOf(const ChildProcess& child) { return {child.id(), creationTime(child.handle())}; }

// The child as a fresh snapshot lists it: by its identifier, and when it
// was listed.
ProcessIdentity listedBySnapshot(const ChildProcess& child) {
    ToolhelpSnapshotSource source;
    const std::optional<ProcessEntry> entry = findInSnapshot(source, child.id());
    return entry ? ProcessIdentity{entry->processId, entry->startTime, entry->listedAt} : ProcessIdentity{};
}

void endThroughTheControl(Win32ProcessControl& control, const ChildProcess& child) {
    const ProcessHandle handle = control.openForTermination(identityOf(child));
    ASSERT_NE(handle, kNoProcessHandle);
    control.terminate(handle, kTerminatedExitCode);
    control.release(handle);
}

// The child listed by the snapshot, identified as the user chooses it, and
// ended by the command.
void endThroughTheCommand(Win32ProcessControl& control, const ChildProcess& child) {
    const ProcessIdentity listed = listedBySnapshot(child);
    ASSERT_EQ(listed.processId, child.id());
    const std::vector<ListedProcess> targets{{control.identify(listed), "sleeping_child.exe"}};
    // Nothing but this test's own child may be a target when the command runs.
    ASSERT_EQ(targets[0].process.processId, child.id());
    ASSERT_EQ(targets[0].process.startTime, identityOf(child).startTime);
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
    ASSERT_TRUE(child.ready()) << child.whyNotReady();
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
    ASSERT_TRUE(child.ready()) << child.whyNotReady();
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
    ASSERT_TRUE(child.ready()) << child.whyNotReady();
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

struct IdentifyCase {
    const char* name;
    // When the process was listed, against its creation time; nothing for
    // a snapshot that read the start time itself.
    std::optional<std::int64_t> listedAfterCreation;
    bool identified;
};
void PrintTo(const IdentifyCase& c, std::ostream* out) { *out << c.name; }

class IdentifyTest : public ::testing::TestWithParam<IdentifyCase> {};

// Creation times and the clock move in coarse steps: a process created in
// the step its listing was taken in may have come after the listing.
TEST_P(IdentifyTest, TakesTheCreationTimeOfAProcessCreatedStrictlyBeforeItWasListed) {
    const IdentifyCase& c = GetParam();
    ChildProcess child(0);
    ASSERT_TRUE(child.ready()) << child.whyNotReady();
    const std::uint64_t created = *identityOf(child).startTime;
    Win32ProcessControl control;
    const HandleLeakProbe probe;
    const std::uint64_t listedAt = c.listedAfterCreation ? created + *c.listedAfterCreation : 0;
    const ProcessIdentity known = control.identify({child.id(), std::nullopt, listedAt});
    EXPECT_FALSE(probe.leaked());
    EXPECT_EQ(known.processId, child.id());
    EXPECT_EQ(known.listedAt, listedAt);
    EXPECT_EQ(known.startTime, c.identified ? std::optional<std::uint64_t>(created) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Listings, IdentifyTest,
                         ::testing::Values(IdentifyCase{"ListedAfterItsCreation", 1, true},
                                           IdentifyCase{"ListedLongAfter", 10'000'000, true},
                                           IdentifyCase{"ListedInTheStepItWasCreatedIn", 0, false},
                                           IdentifyCase{"CreatedAfterItWasListed", -1, false},
                                           IdentifyCase{"ListingTimeUnknown", std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Win32ProcessControlTest, IdentifiesWithoutASystemCallIdentifierZeroOrAStartTimeAlreadyKnown) {
    Win32ProcessControl control;
    // The last error left as it was shows that no call was made.
    constexpr DWORD kUntouched = 0x20000042;
    for (const ProcessIdentity& listed : {ProcessIdentity{0, std::nullopt, 5000}, ProcessIdentity{4242, 17, 5000}}) {
        ::SetLastError(kUntouched);
        EXPECT_EQ(control.identify(listed), listed);
        EXPECT_EQ(::GetLastError(), kUntouched);
    }
}

// A listed child ends and a new child gets its identifier: chosen now, the
// row names no process; chosen before and commanded now, the command passes
// the new child over.
TEST(Win32PidReuseTest, ANewProcessUnderTheListedIdentifierIsNeitherIdentifiedNorEnded) {
    // The system hands identifiers out again in its own time, Wine only once
    // hundreds of identifiers are free: start and end children until a new
    // one gets the identifier of one that ended.
    Win32ProcessControl control;
    struct Ended {
        ProcessIdentity listed;
        ProcessIdentity chosen;
    };
    std::map<DWORD, Ended> ended;
    std::deque<std::unique_ptr<ChildProcess>> running;
    Ended old;
    std::unique_ptr<ChildProcess> successor;
    for (int attempt = 0; attempt < 600 && !successor; ++attempt) {
        auto child = std::make_unique<ChildProcess>(0);
        ASSERT_TRUE(child->ready()) << child->whyNotReady();
        if (const auto found = ended.find(child->id()); found != ended.end()) {
            old = found->second;
            successor = std::move(child);
            break;
        }
        running.push_back(std::move(child));
        if (running.size() > 4) {
            const ProcessIdentity listed = listedBySnapshot(*running.front());
            ended[running.front()->id()] = {listed, control.identify(listed)};
            running.pop_front();  // ends it and frees its identifier
        }
    }
    if (!successor) {
        GTEST_SKIP() << "no identifier was handed out again";
    }
    std::cout << "identifier " << old.listed.processId << " handed out again" << std::endl;
    ASSERT_TRUE(old.chosen.startTime.has_value());
    ASSERT_NE(identityOf(*successor).startTime, old.chosen.startTime);

    EXPECT_EQ(control.identify(old.listed).startTime, std::nullopt);
    terminateProcesses({{control.identify(old.listed), "sleeping_child.exe"}, {old.chosen, "sleeping_child.exe"}},
                       control);
    EXPECT_EQ(::WaitForSingleObject(successor->handle(), 0), static_cast<DWORD>(WAIT_TIMEOUT));  // still running
}

}  // namespace
}  // namespace tervane::win32
