#pragma once

#include "ProcFileReads.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tervane::linux_proc {

// /proc/PID/stat descriptors kept open from one walk over /proc to the next,
// at most `limit` of them, so that a tick reads each process with one pread
// instead of an open, a read and a close.
//
// A kept descriptor stands for one process, not one pid: once that process
// has been reaped every read of it fails (ESRCH), even when its pid has been
// handed out again, and the process is then opened anew by path. Only procfs
// makes that promise, so only a listing of procfs may use the cache.
//
// One walk at a time: the snapshot that walks marks the cache in use for as
// long as it lives. A pass over the listing moves each descriptor it reads
// from `kept_` (sorted by pid) to `seen_`; finishPass() closes what the pass
// did not reach, a process that has gone, and keeps `seen_` for the next
// pass. The cache closes every descriptor when it goes; a snapshot never
// outlives the source that owns it.
class StatDescriptorCache {
public:
    explicit StatDescriptorCache(std::size_t limit) : limit_(limit) {}
    ~StatDescriptorCache();
    StatDescriptorCache(const StatDescriptorCache&) = delete;
    StatDescriptorCache& operator=(const StatDescriptorCache&) = delete;

    bool inUse() const { return inUse_; }
    void setInUse(bool inUse) { inUse_ = inUse; }
    // Descriptors open right now.
    std::size_t openCount() const { return open_; }

    // The stat text of the process listed as `name` in the /proc listing
    // `directory`, read through its kept descriptor or else opened by path;
    // empty when it cannot be read.
    std::string_view readStat(int directory, const char* name, ReadBuffer& buffer);
    // The pass is over: what it read is kept, the rest closed.
    void finishPass();

private:
    struct Kept {
        std::uint32_t pid;
        int fd;
        // Sorted by pid, then descriptor. (clang-tidy 14 takes the 0 that a
        // defaulted <=> compares with for a null pointer.)
        // NOLINTNEXTLINE(modernize-use-nullptr)
        auto operator<=>(const Kept&) const = default;
    };

    // The kept descriptor of `pid`, taken out of `kept_`; -1 when none.
    int take(std::uint32_t pid);
    // Hands an open descriptor, already counted in `open_`, to `seen_`.
    void keep(std::uint32_t pid, int fd);
    void closeKept();

    std::size_t limit_;
    std::vector<Kept> kept_;
    std::vector<Kept> seen_;
    std::size_t cursor_ = 0;
    // Descriptors in `kept_` and `seen_` together; never above `limit_`.
    std::size_t open_ = 0;
    bool inUse_ = false;
    std::string path_;
};

// How many stat descriptors the program may keep: a share of the soft limit
// on open files (RLIMIT_NOFILE), so that everything else the program opens,
// its display connection and pidfds included, always has room, and never
// more than kKeptDescriptorCeiling: each kept descriptor also pins about
// 4.3 KiB of kernel memory (procfs keeps a page-sized read buffer per open
// file), which the ceiling bounds at about 70 MiB.
std::size_t keptDescriptorCap();
inline constexpr std::size_t kKeptDescriptorCeiling = 16384;

}  // namespace tervane::linux_proc
