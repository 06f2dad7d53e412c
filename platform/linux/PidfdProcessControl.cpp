#include "PidfdProcessControl.h"

#include "ProcFileReads.h"
#include "ProcStatParser.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tervane::linux_proc {
namespace {

int pidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

int pidfdSendSignal(int pidfd, int signal) {
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

// Opening oneself fails only when the call is missing (ENOSYS) or forbidden,
// as some container profiles do with EPERM. Running out of descriptors or
// memory says nothing against pidfds.
bool probePidfdSupport() {
    const int fd = pidfdOpen(::getpid());
    if (fd < 0) {
        return errno == EMFILE || errno == ENFILE || errno == ENOMEM;
    }
    ::close(fd);
    return true;
}

// The Groups line comes before NSpid and lists every supplementary group,
// up to 65536 of ten digits: some hundreds already take NSpid past 4 KiB.
constexpr std::size_t kStatusLimit = 1 << 20;

}  // namespace

PidfdProcessControl::PidfdProcessControl(std::string procRoot)
    : procRoot_(std::move(procRoot)), pidfdSupported_(probePidfdSupport()) {}

// The NSpid line of our own status lists our pid in each pid namespace from
// the one `procRoot` belongs to down to our own. One entry, our pid, means
// that /proc is our own namespace's. A /proc of an ancestor namespace (a
// container started without a /proc of its own) lists more, even when our
// pid is the same number in both, so that "self" alone would pass.
bool PidfdProcessControl::procRootIsOurs() const {
    const int directory = ::open(procRoot_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        return false;
    }
    const std::string text = readWholeFile(directory, "self/status", kStatusLimit);
    ::close(directory);
    const std::string_view status = text;
    constexpr std::string_view kLine = "\nNSpid:";
    const std::size_t line = status.find(kLine);
    if (line == std::string_view::npos) {
        return false;
    }
    std::string_view pids = status.substr(line + kLine.size());
    pids = pids.substr(0, pids.find('\n'));
    const std::size_t first = pids.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return false;
    }
    pids.remove_prefix(first);
    const std::size_t end = pids.find_last_not_of(" \t");
    pids = pids.substr(0, end + 1);
    return pids == std::to_string(::getpid());
}

// The process still runs under `processId` and started at `startTime`: not
// a later process under the same pid, and not one that has ended and waits
// to be reaped, which a signal would not reach.
bool PidfdProcessControl::startedAt(std::uint32_t processId, std::uint64_t startTime) const {
    const int directory = ::open(procRoot_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        return false;
    }
    ReadBuffer buffer{};
    const auto stat = parseProcStat(readSmallFile(directory, std::to_string(processId) + "/stat", buffer));
    ::close(directory);
    return stat && stat->processId == processId && stat->startTime == startTime && !stat->zombie;
}

ProcessHandle PidfdProcessControl::openForTermination(const ProcessIdentity& process) {
    if (process.processId == 0 || process.processId > kLinuxPidMaxLimit || !process.startTime || !pidfdSupported_) {
        return kNoProcessHandle;
    }
    if (!procRootIsOurs()) {
        return kNoProcessHandle;
    }
    const int fd = pidfdOpen(static_cast<pid_t>(process.processId));
    if (fd < 0) {
        return kNoProcessHandle;
    }
    // The pidfd holds whichever process had the pid when it was opened. If
    // that one has gone since, the stat read below shows a later process or
    // none; either way the start time can match only the process chosen,
    // alive under its own pid after the pidfd was opened.
    if (!startedAt(process.processId, *process.startTime)) {
        ::close(fd);
        return kNoProcessHandle;
    }
    // fd + 1, so that descriptor 0 stays distinct from "no handle".
    return static_cast<ProcessHandle>(fd) + 1;
}

// Linux cannot impose an exit code; the process's exit status -9 reads here
// as death by SIGKILL, which nothing can catch or ignore.
void PidfdProcessControl::terminate(ProcessHandle handle, std::uint32_t /*exitCode*/) {
    if (handle != kNoProcessHandle) {
        pidfdSendSignal(static_cast<int>(handle - 1), SIGKILL);
    }
}

void PidfdProcessControl::release(ProcessHandle handle) {
    if (handle != kNoProcessHandle) {
        ::close(static_cast<int>(handle - 1));
    }
}

}  // namespace tervane::linux_proc
