#include "PidfdProcessControl.h"

#include <cerrno>
#include <csignal>

#include <sys/syscall.h>
#include <unistd.h>

namespace tervane::linux_proc {
namespace {

int pidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

int pidfdSendSignal(int pidfd, int signal) {
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

// Opening oneself fails only when the call is missing (ENOSYS) or forbidden,
// as some container profiles do with EPERM; then kill() is what works. Running
// out of descriptors or memory says nothing against pidfds.
bool probePidfdSupport() {
    const int fd = pidfdOpen(::getpid());
    if (fd < 0) {
        return errno == EMFILE || errno == ENFILE || errno == ENOMEM;
    }
    ::close(fd);
    return true;
}

}  // namespace

PidfdProcessControl::PidfdProcessControl() : pidfdSupported_(probePidfdSupport()) {}

ProcessHandle PidfdProcessControl::openForTermination(std::uint32_t processId) {
    if (processId == 0 || processId > kLinuxPidMaxLimit) {
        return kNoProcessHandle;
    }
    const auto pid = static_cast<pid_t>(processId);
    if (!pidfdSupported_) {
        // Without pidfds the handle is the pid itself; only existence is checked.
        return ::kill(pid, 0) == 0 ? static_cast<ProcessHandle>(pid) : kNoProcessHandle;
    }
    const int fd = pidfdOpen(pid);
    // fd + 1, so that descriptor 0 stays distinct from "no handle".
    return fd < 0 ? kNoProcessHandle : static_cast<ProcessHandle>(fd) + 1;
}

// Linux cannot impose an exit code; the process's exit status -9 reads here
// as death by SIGKILL, which nothing can catch or ignore.
void PidfdProcessControl::terminate(ProcessHandle handle, std::uint32_t /*exitCode*/) {
    if (handle == kNoProcessHandle) {
        return;
    }
    if (pidfdSupported_) {
        pidfdSendSignal(static_cast<int>(handle - 1), SIGKILL);
    } else {
        ::kill(static_cast<pid_t>(handle), SIGKILL);
    }
}

void PidfdProcessControl::release(ProcessHandle handle) {
    if (handle != kNoProcessHandle && pidfdSupported_) {
        ::close(static_cast<int>(handle - 1));
    }
}

}  // namespace tervane::linux_proc
