#pragma once

#include "ProcFileReads.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tervane::linux_proc {

// The /proc listing and the stat descriptors kept between walks, at most
// `limit` of them. One walk at a time uses it; a descriptor lives in `kept_`
// (from the walk before, sorted by pid) until the walk reaches its process
// and moves it to `seen_`.
class StatDescriptorCache {
public:
    StatDescriptorCache(DirectoryHandle directory, std::size_t limit);
    ~StatDescriptorCache();
    StatDescriptorCache(const StatDescriptorCache&) = delete;
    StatDescriptorCache& operator=(const StatDescriptorCache&) = delete;

    DIR* directory() const { return directory_.get(); }
    bool inUse() const { return inUse_; }
    void setInUse(bool inUse) { inUse_ = inUse; }
    std::size_t openCount() const { return open_; }

    // A snapshot begins to walk.
    void beginWalk();
    // Starts the walk over: what the walk so far has seen stays kept, and so
    // does what it has not reached yet.
    void restartWalk();
    // The walk is over: a process it did not list has gone, or was never
    // reached, and its descriptor is closed.
    void endWalk();

    // The stat text of the process listed as `name`, read through its kept
    // descriptor or else opened by path; empty when it cannot be read.
    std::string_view readStat(const char* name, ReadBuffer& buffer);
    // The text readStat gave lists no process (one caught dying, say):
    // its descriptor goes too, so that only listed processes keep one.
    void discardLast();

private:
    struct Kept {
        std::uint32_t pid;
        int fd;
        auto operator<=>(const Kept&) const = default;
    };

    // The kept descriptor of `pid`, taken out of `kept_`; -1 when none.
    int take(std::uint32_t pid);
    // Hands an open descriptor, already counted in `open_`, to `seen_`.
    void keep(std::uint32_t pid, int fd);
    void commitSeen();
    void closeAll(std::vector<Kept>& entries);

    DirectoryHandle directory_;
    std::size_t limit_;
    std::vector<Kept> kept_;
    std::vector<Kept> seen_;
    std::size_t cursor_ = 0;
    // Descriptors in `kept_` and `seen_` together; never above `limit_`.
    std::size_t open_ = 0;
    bool walking_ = false;
    bool lastKept_ = false;
    bool inUse_ = false;
    std::string path_;
};

}  // namespace tervane::linux_proc
