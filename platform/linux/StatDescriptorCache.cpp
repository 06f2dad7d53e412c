/*
 * Serves stat text through descriptors that outlast a pass. readStat() takes a pid's descriptor
 * out of kept_, reads it and hands it to seen_; if that read fails, it closes the descriptor and
 * tries a fresh open. finishPass() turns seen_ into the kept_ that take() searches in the next
 * pass. open_ changes with each cached descriptor opened or closed, since that count alone decides
 * whether another may be kept.
 */
#include "StatDescriptorCache.h"

#include "OpenFileLimit.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tervane::linux_proc {

StatDescriptorCache::~StatDescriptorCache() {
    closeKept();
    // closeKept() sees only kept_, so a pass left unfinished needs its descriptors swapped in.
    kept_.swap(seen_);
    closeKept();
}

std::string_view StatDescriptorCache::readStat(int directory, const char* name, ReadBuffer& buffer) {
    path_.assign(name).append("/stat");
    std::uint32_t pid = 0;
    const char* end = name + std::char_traits<char>::length(name);
    if (std::from_chars(name, end, pid).ptr != end) {
        return readSmallFile(directory, path_, buffer);
    }
    int fd = take(pid);
    if (fd >= 0) {
        const std::string_view text = readStatAt(fd, buffer);
        if (!text.empty()) {
            keep(pid, fd);
            return text;
        }
        // Its process was reaped; the pid may name a new one by now.
        ::close(fd);
        --open_;
    }
    // Entries this pass has not reached still count, so a full cache reads new processes by path
    // until finishPass() frees places.
    if (open_ >= limit_) {
        return readSmallFile(directory, path_, buffer);
    }
    fd = ::openat(directory, path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    ++open_;
    const std::string_view text = readStatAt(fd, buffer);
    if (text.empty()) {
        ::close(fd);
        --open_;
        return {};
    }
    keep(pid, fd);
    return text;
}

void StatDescriptorCache::finishPass() {
    closeKept();
    // /proc lists pids in ascending order; take() relies on the order.
    if (!std::is_sorted(seen_.begin(), seen_.end())) {
        std::sort(seen_.begin(), seen_.end());
    }
    // closeKept() has just emptied kept_, so the swap leaves seen_ empty but with storage to
    // reuse.
    kept_.swap(seen_);
    seen_.clear();
    cursor_ = 0;
}

int StatDescriptorCache::take(std::uint32_t pid) {
    // /proc lists pids in ascending order, so the next one is usually right
    // under the cursor.
    auto at = kept_.begin() + static_cast<std::ptrdiff_t>(cursor_);
    if (at == kept_.end() || at->pid != pid) {
        // The -1 sorts before any open descriptor of the same pid, so the search lands on that
        // pid's first entry.
        at = std::lower_bound(kept_.begin(), kept_.end(), Kept{pid, -1});
        if (at == kept_.end() || at->pid != pid) {
            return -1;
        }
    }
    // With 10, 20 and 30 kept and 10 gone, take(20) misses at index 0, finds index 1 and moves the
    // cursor to 2, where 30 matches at once.
    cursor_ = static_cast<std::size_t>(at - kept_.begin()) + 1;
    // The entry stays in place to keep the order; its -1 tells closeKept() that the descriptor now
    // belongs to the caller.
    return std::exchange(at->fd, -1);
}

void StatDescriptorCache::keep(std::uint32_t pid, int fd) {
    // At this point the descriptor is in neither list, so a failed push_back would leak it.
    try {
        seen_.push_back({pid, fd});
    } catch (...) {
        ::close(fd);
        --open_;
        throw;
    }
}

void StatDescriptorCache::closeKept() {
    for (Kept& entry : kept_) {
        if (entry.fd >= 0) {
            ::close(std::exchange(entry.fd, -1));
            --open_;
        }
    }
    kept_.clear();
}

std::size_t keptDescriptorCap() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 0;
    }
    const rlim_t soft = limit.rlim_cur == RLIM_INFINITY ? kOpenFileTarget : limit.rlim_cur;
    // A quarter of the limit, and never fewer than 256, stays free.
    const rlim_t spare = std::max<rlim_t>(256, soft / 4);
    // A soft limit of 1024 spares 256 and allows 768; 256 allows none; 32768 spares 8192, and the
    // 24576 left are capped at 16384.
    if (soft <= spare) {
        return 0;
    }
    return static_cast<std::size_t>(std::min<rlim_t>(soft - spare, kKeptDescriptorCeiling));
}

}  // namespace tervane::linux_proc
