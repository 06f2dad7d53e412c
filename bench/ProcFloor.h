#pragma once

// The floor the refresh is held against: the least a reader must do to get
// pid, parent pid, thread count and task name of every process from /proc,
// by opening, reading and closing each /proc/PID/stat. Nothing else: no
// command lines, no buffering beyond one read, no error handling beyond
// skipping what cannot be read.

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace tervane::bench {

struct FloorEntry {
    std::uint32_t pid = 0;
    std::uint32_t parentPid = 0;
    std::uint32_t threads = 0;
    std::string taskName;
};

// "pid (comm) state ppid ... num_threads ...", comm ending at the last ')'.
inline bool parseFloorStat(std::string_view text, FloorEntry& entry) {
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return false;
    }
    std::from_chars(text.data(), text.data() + open, entry.pid);
    entry.taskName.assign(text.substr(open + 1, close - open - 1));
    const char* at = text.data() + close + 2;
    const char* end = text.data() + text.size();
    // Fields 3 (state) to 20 (num_threads), one space apart.
    for (int field = 3; field <= 20 && at < end; ++field) {
        const char* space = static_cast<const char*>(std::memchr(at, ' ', static_cast<std::size_t>(end - at)));
        const char* fieldEnd = space != nullptr ? space : end;
        if (field == 4) {
            std::from_chars(at, fieldEnd, entry.parentPid);
        } else if (field == 20) {
            std::from_chars(at, fieldEnd, entry.threads);
            return true;
        }
        at = fieldEnd + 1;
    }
    return false;
}

// One bare pass over /proc; the number of processes read.
inline std::size_t floorPass(FloorEntry& last) {
    DIR* directory = ::opendir("/proc");
    if (directory == nullptr) {
        return 0;
    }
    std::size_t count = 0;
    char path[32];
    char buffer[4096];
    while (const dirent* item = ::readdir(directory)) {
        if (item->d_name[0] < '0' || item->d_name[0] > '9') {
            continue;
        }
        const std::size_t length = std::strlen(item->d_name);
        if (length + sizeof "/stat" > sizeof path) {
            continue;
        }
        std::memcpy(path, item->d_name, length);
        std::memcpy(path + length, "/stat", sizeof "/stat");
        const int fd = ::openat(::dirfd(directory), path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        ::close(fd);
        if (got > 0 && parseFloorStat({buffer, static_cast<std::size_t>(got)}, last)) {
            ++count;
        }
    }
    ::closedir(directory);
    return count;
}

// Processes listed in /proc right now.
inline std::size_t processCount() {
    DIR* directory = ::opendir("/proc");
    if (directory == nullptr) {
        return 0;
    }
    std::size_t count = 0;
    while (const dirent* item = ::readdir(directory)) {
        count += item->d_name[0] >= '0' && item->d_name[0] <= '9' ? 1 : 0;
    }
    ::closedir(directory);
    return count;
}

}  // namespace tervane::bench
