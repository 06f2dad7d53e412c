#include "platform/linux/PidfdProcessControl.h"

#include "ChildProcess.h"
#include "NextPid.h"
#include "OpenDescriptors.h"
#include "OwnPidNamespace.h"
#include "TemporaryDirectory.h"
#include "platform/linux/ProcStatParser.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tervane::linux_proc {
namespace {

using ::tervane::testing::ChildProcess;
using ::tervane::testing::chooseNextPid;
using ::tervane::testing::forkWaitingChild;
using ::tervane::testing::kCannotSetUp;
using ::tervane::testing::openDescriptors;
using ::tervane::testing::runInOwnPidNamespace;

// The process `pid` as /proc shows it now, as the table would record it.
ProcessIdentity identityOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::stringstream text;
    text << file.rdbuf();
    const auto stat = parseProcStat(text.str());
    return {static_cast<std::uint32_t>(pid), stat ? stat->startTime : std::nullopt};
}

// Every case runs in a child process of its own, in its own process group,
// and reports through its exit code. A child can also be made to look like a
// kernel without pidfds, or be forbidden any system call at all.
enum Outcome : int { kPassed = 0, kFailed = 1, kCannotRun = 77 };

// WithoutPidfd answers pidfd_open with ENOSYS, as kernels before 5.3 do;
// PidfdDenied with EPERM, as some container profiles do.
enum class Kernel { WithPidfd, WithoutPidfd, PidfdDenied };

#if defined(__x86_64__)
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_AARCH64;
#else
constexpr std::uint32_t kAuditArch = 0;
#endif

bool installFilter(sock_filter* instructions, std::size_t count) {
    if (kAuditArch == 0 || ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        return false;
    }
    sock_fprog program{static_cast<unsigned short>(count), instructions};
    return ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

// pidfd_open fails with `error`.
bool failPidfdOpen(int error) {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_pidfd_open, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<std::uint32_t>(error)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return installFilter(filter, std::size(filter));
}

// From here on, any system call but exit kills the process with SIGSYS
// before the call is made, so not even a wrong kill() can take effect.
bool forbidSystemCalls() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_exit_group, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_exit, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return installFilter(filter, std::size(filter));
}

// Leaves by the bare system call: destructors, and the sanitizers before a
// call to _exit, make system calls of their own.
void exitAtOnce(int code) { ::syscall(SYS_exit_group, code); }

Outcome fail(const char* what) {
    const std::string line = std::string(what) + '\n';
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    return kFailed;
}

using Scenario = std::function<Outcome(PidfdProcessControl& control)>;

// Runs `scenario` in a child with a control made on `kernel`; "passed",
// "cannot run" or what went wrong.
std::string run(Kernel kernel, const Scenario& scenario) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Its own group: even kill(0, ...) would reach no one but this child.
        ::setpgid(0, 0);
        if ((kernel == Kernel::WithoutPidfd && !failPidfdOpen(ENOSYS)) ||
            (kernel == Kernel::PidfdDenied && !failPidfdOpen(EPERM))) {
            ::_exit(kCannotRun);
        }
        int outcome = kFailed;
        try {
            PidfdProcessControl control;
            outcome = scenario(control);
        } catch (...) {
            // Never back into the test runner: this is a copy of it.
        }
        ::_exit(outcome);
    }
    if (pid < 0) {
        return "fork failed";
    }
    const int status = ChildProcess(pid).wait();
    if (WIFEXITED(status)) {
        switch (WEXITSTATUS(status)) {
        case kPassed:
            return "passed";
        case kCannotRun:
            return "cannot run";
        default:
            return "failed";
        }
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS) {
        return "made a system call";
    }
    return WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status)) : "stopped";
}

#define EXPECT_SCENARIO_PASSES(kernel, scenario)               \
    do {                                                       \
        const std::string outcome = run((kernel), (scenario)); \
        if (outcome == "cannot run") {                         \
            GTEST_SKIP() << "the case cannot be set up here";  \
        }                                                      \
        EXPECT_EQ(outcome, "passed");                          \
    } while (false)

std::string kernelName(Kernel kernel) {
    switch (kernel) {
    case Kernel::WithPidfd:
        return "WithPidfd";
    case Kernel::WithoutPidfd:
        return "WithoutPidfd";
    case Kernel::PidfdDenied:
        return "PidfdDenied";
    }
    return "";
}

void PrintTo(Kernel kernel, std::ostream* out) { *out << kernelName(kernel); }

class PidfdProcessControlTest : public ::testing::TestWithParam<Kernel> {};

// Without a pidfd, kill() could reach whatever took the pid after the start
// time was checked: the process is passed over instead.
TEST_P(PidfdProcessControlTest, EndsAProcessBySigkillOnlyThroughAPidfd) {
    const bool withPidfd = GetParam() == Kernel::WithPidfd;
    EXPECT_SCENARIO_PASSES(GetParam(), [withPidfd](PidfdProcessControl& control) {
        ChildProcess target = forkWaitingChild([] { return true; });
        if (!target.running()) {
            return fail("could not start the target");
        }
        const ProcessHandle handle = control.openForTermination(identityOf(target.pid()));
        if (!withPidfd) {
            control.terminate(handle, kTerminatedExitCode);
            control.release(handle);
            return handle == kNoProcessHandle && target.alive() ? kPassed : fail("signalled without a pidfd");
        }
        if (handle == kNoProcessHandle) {
            return fail("could not open the target");
        }
        control.terminate(handle, kTerminatedExitCode);
        control.release(handle);
        const int status = target.wait();
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? kPassed : fail("target not ended by SIGKILL");
    });
}

TEST(PidfdStartTimeTest, AnotherStartTimeUnderTheSamePidIsPassedOver) {
    EXPECT_SCENARIO_PASSES(Kernel::WithPidfd, [](PidfdProcessControl& control) {
        ChildProcess target = forkWaitingChild([] { return true; });
        const ProcessIdentity identity = identityOf(target.pid());
        if (!target.running() || !identity.startTime) {
            return fail("could not start the target");
        }
        for (const std::uint64_t startTime : {*identity.startTime + 1, *identity.startTime - 1, std::uint64_t{0}}) {
            if (startTime == *identity.startTime) {
                continue;
            }
            const ProcessHandle handle = control.openForTermination({identity.processId, startTime});
            control.terminate(handle, kTerminatedExitCode);
            control.release(handle);
            if (handle != kNoProcessHandle) {
                return fail("opened a process that started at another time");
            }
        }
        const ProcessHandle unknown = control.openForTermination({identity.processId, std::nullopt});
        control.terminate(unknown, kTerminatedExitCode);
        return unknown == kNoProcessHandle && target.alive() ? kPassed : fail("the target was signalled");
    });
}

TEST_P(PidfdProcessControlTest, OpensNothingForAProcessThatHasEndedAndBeenReaped) {
    EXPECT_SCENARIO_PASSES(GetParam(), [](PidfdProcessControl& control) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::_exit(0);
        }
        if (pid < 0) {
            return fail("could not start the target");
        }
        siginfo_t info{};
        ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
        const ProcessIdentity identity = identityOf(pid);
        ChildProcess(pid).wait();
        if (!identity.startTime) {
            return fail("could not read the start time");
        }
        if (::access(("/proc/" + std::to_string(pid)).c_str(), F_OK) == 0) {
            return kCannotRun;  // the pid already belongs to another process
        }
        return control.openForTermination(identity) == kNoProcessHandle ? kPassed
                                                                        : fail("opened a process that is gone");
    });
}

TEST(PidfdHandleTest, ReleaseClosesWhatOpenHeld) {
    EXPECT_SCENARIO_PASSES(Kernel::WithPidfd, [](PidfdProcessControl& control) {
        ChildProcess target = forkWaitingChild([] { return true; });
        if (!target.running()) {
            return fail("could not start the target");
        }
        const std::set<int> before = openDescriptors();
        for (int i = 0; i < 100; ++i) {
            const ProcessHandle handle = control.openForTermination(identityOf(target.pid()));
            if (handle == kNoProcessHandle) {
                return fail("could not open the target");
            }
            // Whatever the handle holds must not reach programs this one starts.
            for (const int descriptor : openDescriptors()) {
                if (before.count(descriptor) == 0 && (::fcntl(descriptor, F_GETFD) & FD_CLOEXEC) == 0) {
                    return fail("the handle is inheritable");
                }
            }
            control.release(handle);
        }
        return openDescriptors() == before ? kPassed : fail("release left descriptors open");
    });
}

INSTANTIATE_TEST_SUITE_P(Kernels, PidfdProcessControlTest,
                         ::testing::Values(Kernel::WithPidfd, Kernel::WithoutPidfd, Kernel::PidfdDenied),
                         [](const ::testing::TestParamInfo<Kernel>& info) { return kernelName(info.param); });

// 0 and -1 as a pid_t address a whole process group or every process.
class RefusedIdentifierTest : public ::testing::TestWithParam<std::tuple<Kernel, std::uint32_t>> {};

TEST_P(RefusedIdentifierTest, IsRefusedWithoutASystemCall) {
    const std::uint32_t processId = std::get<1>(GetParam());
    EXPECT_SCENARIO_PASSES(std::get<0>(GetParam()), [processId](PidfdProcessControl& control) {
        if (!forbidSystemCalls()) {
            return kCannotRun;
        }
        const ProcessHandle handle = control.openForTermination({processId, 1});
        // What the program does with any handle, refused or not.
        control.terminate(handle, kTerminatedExitCode);
        control.release(handle);
        exitAtOnce(handle == kNoProcessHandle ? kPassed : kFailed);
        return kFailed;
    });
}

INSTANTIATE_TEST_SUITE_P(
    Identifiers, RefusedIdentifierTest,
    ::testing::Combine(::testing::Values(Kernel::WithPidfd, Kernel::WithoutPidfd, Kernel::PidfdDenied),
                       ::testing::Values(0u, 0xFFFFFFFFu, 0xFFFFFFF7u, 0x80000000u, kLinuxPidMaxLimit + 1)),
    [](const ::testing::TestParamInfo<RefusedIdentifierTest::ParamType>& info) {
        return kernelName(std::get<0>(info.param)) + "_" + std::to_string(std::get<1>(info.param));
    });

// The handle stands for the process that was opened, not for its pid: once
// that process is gone, a new process under the same pid is left alone.
TEST(PidReuseTest, StaleHandleSparesANewProcessWithTheSamePid) {
    EXPECT_SCENARIO_PASSES(Kernel::WithPidfd, [](PidfdProcessControl& control) {
        const int probe = static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0));
        if (probe < 0) {
            return kCannotRun;
        }
        ::close(probe);
        ChildProcess opened = forkWaitingChild([] { return true; });
        if (!opened.running()) {
            return fail("could not start the target");
        }
        const pid_t pid = opened.pid();
        const ProcessHandle handle = control.openForTermination(identityOf(pid));
        if (handle == kNoProcessHandle) {
            return fail("could not open the target");
        }
        opened.end();
        // Other processes on the machine take pids too, so this may need a few goes.
        ChildProcess successor;
        for (int attempt = 0; attempt < 50 && successor.pid() != pid; ++attempt) {
            successor.end();
            if (!chooseNextPid(pid)) {
                control.release(handle);
                return kCannotRun;
            }
            successor = forkWaitingChild([] { return true; });
        }
        if (successor.pid() != pid) {
            control.release(handle);
            return kCannotRun;
        }
        control.terminate(handle, kTerminatedExitCode);
        control.release(handle);
        // Had the stale handle sent SIGKILL, that would decide how it ends.
        ::kill(successor.pid(), SIGTERM);
        const int status = successor.wait();
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM ? kPassed : fail("the new process was signalled");
    });
}

// The table's entry for a process that ended, and the pid handed to a new
// process before the next refresh: the new process is left alone. Runs in a
// pid namespace of its own, where no other process can take the pid.
TEST(PidReuseTest, ANewProcessUnderTheRecordedPidIsPassedOver) {
    const int outcome = runInOwnPidNamespace(true, [] {
        PidfdProcessControl control;
        ChildProcess listed = forkWaitingChild([] { return true; });
        const ProcessIdentity identity = identityOf(listed.pid());
        if (!listed.running() || !identity.startTime) {
            return static_cast<int>(fail("could not start the listed process"));
        }
        const pid_t pid = listed.pid();
        listed.end();
        // A clock tick later, so the start times differ.
        ::usleep(20000);
        if (!chooseNextPid(pid)) {
            return kCannotSetUp;
        }
        ChildProcess successor = forkWaitingChild([] { return true; });
        if (static_cast<std::uint32_t>(successor.pid()) != identity.processId) {
            return static_cast<int>(fail("the pid was not reused"));
        }
        const ProcessHandle handle = control.openForTermination(identity);
        control.terminate(handle, kTerminatedExitCode);
        control.release(handle);
        ::kill(successor.pid(), SIGTERM);
        const int status = successor.wait();
        return handle == kNoProcessHandle && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM
                   ? static_cast<int>(kPassed)
                   : static_cast<int>(fail("the new process was opened or signalled"));
    });
    if (outcome == kCannotSetUp) {
        GTEST_SKIP() << "needs a pid namespace of its own (CAP_SYS_ADMIN)";
    }
    EXPECT_EQ(outcome, kPassed);
}

// In a pid namespace whose /proc is still the outer one, the table's pids
// name other processes to pidfd_open: the pid of our own child there shows
// an outer process, whose start time the table would record. Nothing may be
// signalled, though the start time matches.
TEST(ForeignProcTest, NothingIsSignalledWhereProcIsNotTheProgramsOwn) {
    const int outcome = runInOwnPidNamespace(false, [] {
        PidfdProcessControl control;
        ChildProcess child = forkWaitingChild([] { return true; });
        if (!child.running()) {
            return static_cast<int>(fail("could not start the child"));
        }
        // What the outer /proc shows under our child's pid.
        const ProcessIdentity listed = identityOf(child.pid());
        if (!listed.startTime) {
            return kCannotSetUp;
        }
        const ProcessHandle handle = control.openForTermination(listed);
        control.terminate(handle, kTerminatedExitCode);
        control.release(handle);
        return handle == kNoProcessHandle && child.alive()
                   ? static_cast<int>(kPassed)
                   : static_cast<int>(fail("signalled through a foreign /proc"));
    });
    if (outcome == kCannotSetUp) {
        GTEST_SKIP() << "needs a pid namespace of its own and a process under the child's pid outside it";
    }
    EXPECT_EQ(outcome, kPassed);
}

// Enough supplementary groups of ten digits to take a status file's
// Groups line, and the NSpid line after it, past 4 KiB.
constexpr int kManyGroups = 400;
constexpr gid_t kManyGroupsFirst = 1000000000;

// A /proc of our own stands in for the real one: its self/status says in
// which pid namespaces we are, its PID/stat is the child's real one. Only a
// /proc of our own namespace lists our pid alone; one of an ancestor lists
// more, though our pid may be the same number in both.
struct NamespaceCase {
    std::string name;
    // The NSpid line's fields, with $ for our pid; none for no line at all.
    std::optional<std::string> nspid;
    bool ends;
    // Supplementary groups on the Groups line, which comes before NSpid.
    int groups = 0;
};

class ProcNamespaceTest : public ::testing::TestWithParam<NamespaceCase> {};

TEST_P(ProcNamespaceTest, SignalsOnlyWhereProcIsOfTheProgramsOwnNamespace) {
    const NamespaceCase& c = GetParam();
    tervane::testing::TemporaryDirectory root;
    ASSERT_FALSE(root.path().empty());
    ChildProcess child = ChildProcess::idle();
    const ProcessIdentity listed = identityOf(child.pid());
    ASSERT_TRUE(listed.startTime);
    std::filesystem::create_directories(root.path() / "self");
    std::filesystem::create_directories(root.path() / std::to_string(child.pid()));
    // Read, not copied: procfs files tell no size.
    std::ifstream stat("/proc/" + std::to_string(child.pid()) + "/stat");
    std::ofstream(root.path() / std::to_string(child.pid()) / "stat") << stat.rdbuf();
    std::string status = "Name:\ttervane\nPid:\t" + std::to_string(::getpid()) + "\nGroups:\t";
    for (int group = 0; group < c.groups; ++group) {
        status += std::to_string(kManyGroupsFirst + group) + " ";
    }
    status += "\n";
    if (c.nspid) {
        std::string fields = *c.nspid;
        for (std::size_t at = fields.find('$'); at != std::string::npos; at = fields.find('$')) {
            fields.replace(at, 1, std::to_string(::getpid()));
        }
        status += "NSpid:\t" + fields + "\n";
    }
    std::ofstream(root.path() / "self" / "status") << status << "VmRSS:\t1000 kB\n";

    PidfdProcessControl control(root.path().string());
    const ProcessHandle handle = control.openForTermination(listed);
    control.terminate(handle, kTerminatedExitCode);
    control.release(handle);
    EXPECT_EQ(handle != kNoProcessHandle, c.ends);
    EXPECT_TRUE(c.ends ? child.killedBySigkill() : child.alive());
}

INSTANTIATE_TEST_SUITE_P(Namespaces, ProcNamespaceTest,
                         ::testing::Values(NamespaceCase{"OurOwn", "$", true},
                                           NamespaceCase{"AnAncestorsWithTheSamePid", "$\t$", false},
                                           NamespaceCase{"AnAncestorsWithAnotherPid", "4242\t$", false},
                                           NamespaceCase{"AnotherProcessesOwn", "4242", false},
                                           NamespaceCase{"NoLine", std::nullopt, false},
                                           NamespaceCase{"OurOwnAfterManyGroups", "$", true, kManyGroups},
                                           NamespaceCase{"AnAncestorsAfterManyGroups", "$\t$", false, kManyGroups}),
                         [](const auto& info) { return info.param.name; });

// A user in hundreds of groups ends processes like anyone: in the real
// status file the Groups line comes before NSpid and pushes it past 4 KiB.
// The groups are set in a pid namespace of our own, which needs root.
TEST(ManyGroupsTest, AUserInHundredsOfGroupsCanEndTheirProcesses) {
    const int outcome = runInOwnPidNamespace(true, [] {
        std::vector<gid_t> groups;
        for (int group = 0; group < kManyGroups; ++group) {
            groups.push_back(kManyGroupsFirst + static_cast<gid_t>(group));
        }
        if (::setgroups(groups.size(), groups.data()) != 0) {
            return kCannotSetUp;
        }
        std::ifstream file("/proc/self/status");
        const std::string status{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        const std::size_t nspid = status.find("\nNSpid:");
        if (nspid == std::string::npos || nspid < 4096 || status.find("\nGroups:") > nspid) {
            return static_cast<int>(fail("the status file's NSpid line does not come after 4 KiB of groups"));
        }
        PidfdProcessControl control;
        ChildProcess child = forkWaitingChild([] { return true; });
        const ProcessIdentity listed = identityOf(child.pid());
        if (!child.running() || !listed.startTime) {
            return static_cast<int>(fail("could not start the child"));
        }
        const ProcessHandle handle = control.openForTermination(listed);
        control.terminate(handle, kTerminatedExitCode);
        control.release(handle);
        return handle != kNoProcessHandle && child.killedBySigkill()
                   ? static_cast<int>(kPassed)
                   : static_cast<int>(fail("the child was not ended"));
    });
    if (outcome == kCannotSetUp) {
        GTEST_SKIP() << "needs a pid namespace of its own and the right to set groups (root)";
    }
    EXPECT_EQ(outcome, kPassed);
}

// A process that has ended and waits to be reaped keeps its pid and its
// start time; a signal to it would reach nothing, and it is not sent.
TEST(ZombieTest, AProcessThatHasEndedButIsNotReapedIsPassedOver) {
    ChildProcess zombie = ChildProcess::exitedZombie();
    const ProcessIdentity listed = identityOf(zombie.pid());
    ASSERT_TRUE(listed.startTime);
    PidfdProcessControl control;
    EXPECT_EQ(control.openForTermination(listed), kNoProcessHandle);
}

}  // namespace
}  // namespace tervane::linux_proc
