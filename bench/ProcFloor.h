#pragma once

// The floors the refresh is held against: the least a reader must do to get
// pid, parent pid, thread count and task name of every process from /proc.
// The plain floor opens, reads and closes each /proc/PID/stat; the kept
// floor, the least a reader that keeps its descriptors must do, lists a
// /proc it keeps open and reads each process with one pread. Nothing else:
// no command lines, no buffering beyond one read, no error handling beyond
// skipping what cannot be read.

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Passes over /proc that keep it open, and each process's /proc/PID/stat
// from one pass to the next: one readdir entry and one pread per process.
class KeptFloor {
public:
    KeptFloor() : directory_(::opendir("/proc")) {}
    ~KeptFloor() {
        for (const auto& [pid, fd] : kept_) {
            ::close(fd);
        }
        if (directory_ != nullptr) {
            ::closedir(directory_);
        }
    }
    KeptFloor(const KeptFloor&) = delete;
    KeptFloor& operator=(const KeptFloor&) = delete;

    // One pass; the number of processes read.
    std::size_t pass(FloorEntry& last) {
        if (directory_ == nullptr) {
            return 0;
        }
        ::rewinddir(directory_);
        std::size_t count = 0;
        std::size_t at = 0;  // kept_ and the listing both go in pid order
        char path[32];
        char buffer[4096];
        while (const dirent* item = ::readdir(directory_)) {
            if (item->d_name[0] < '0' || item->d_name[0] > '9') {
                continue;
            }
            std::uint32_t pid = 0;
            std::from_chars(item->d_name, item->d_name + std::strlen(item->d_name), pid);
            for (; at < kept_.size() && kept_[at].first < pid; ++at) {
                ::close(kept_[at].second);
            }
            int fd = -1;
            if (at < kept_.size() && kept_[at].first == pid) {
                fd = kept_[at++].second;
            }
            ssize_t got = fd >= 0 ? ::pread(fd, buffer, sizeof buffer, 0) : -1;
            if (got <= 0) {
                // New, or reaped and its pid handed out again.
                if (fd >= 0) {
                    ::close(fd);
                }
                const std::size_t length = std::strlen(item->d_name);
                if (length + sizeof "/stat" > sizeof path) {
                    continue;
                }
                std::memcpy(path, item->d_name, length);
                std::memcpy(path + length, "/stat", sizeof "/stat");
                fd = ::openat(::dirfd(directory_), path, O_RDONLY | O_CLOEXEC);
                got = fd >= 0 ? ::pread(fd, buffer, sizeof buffer, 0) : -1;
                if (got <= 0) {
                    if (fd >= 0) {
                        ::close(fd);
                    }
                    continue;
                }
            }
            seen_.emplace_back(pid, fd);
            if (parseFloorStat({buffer, static_cast<std::size_t>(got)}, last)) {
                ++count;
            }
        }
        for (; at < kept_.size(); ++at) {
            ::close(kept_[at].second);
        }
        std::swap(kept_, seen_);
        seen_.clear();
        return count;
    }

    std::size_t keptCount() const { return kept_.size(); }

private:
    DIR* directory_;
    std::vector<std::pair<std::uint32_t, int>> kept_;
    std::vector<std::pair<std::uint32_t, int>> seen_;
};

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
