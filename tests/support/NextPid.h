#pragma once

#include <string>

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace tervane::testing {

// Makes `pid` the next pid the kernel hands out in this pid namespace, unless
// another process takes it first; false where that is not allowed (writing
// ns_last_pid needs CAP_SYS_ADMIN).
inline bool chooseNextPid(pid_t pid) {
    const int fd = ::open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const std::string last = std::to_string(pid - 1);
    const bool written = ::write(fd, last.data(), last.size()) == static_cast<ssize_t>(last.size());
    ::close(fd);
    return written;
}

}  // namespace tervane::testing
