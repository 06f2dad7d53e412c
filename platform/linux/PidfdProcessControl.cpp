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

}  // namespace

PidfdProcessControl::PidfdProcessControl(std::string procRoot)
    : procRoot_(std::move(procRoot)), pidfdSupported_(probePidfdSupport()) {}

// A /proc mounted for another pid namespace (a container started without a
// /proc of its own) shows "self" under that namespace's pid for us, or not
// at all.
bool PidfdProcessControl::procRootIsOurs() const {
    std::array<char, 32> target{};
    const std::string self = procRoot_ + "/self";
    const ssize_t length = ::readlink(self.c_str(), target.data(), target.size());
    return length > 0 && static_cast<std::size_t>(length) < target.size() &&
           std::string_view(target.data(), static_cast<std::size_t>(length)) == std::to_string(::getpid());
}

bool PidfdProcessControl::startedAt(std::uint32_t processId, std::uint64_t startTime) const {
    const int directory = ::open(procRoot_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        return false;
    }
    ReadBuffer buffer{};
    const auto stat = parseProcStat(readSmallFile(directory, std::to_string(processId) + "/stat", buffer));
    ::close(directory);
    return stat && stat->processId == processId && stat->startTime == startTime;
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
