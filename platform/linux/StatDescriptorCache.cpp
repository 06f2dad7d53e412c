#include "StatDescriptorCache.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace tervane::linux_proc {

StatDescriptorCache::StatDescriptorCache(DirectoryHandle directory, std::size_t limit)
    : directory_(std::move(directory)), limit_(limit) {}

StatDescriptorCache::~StatDescriptorCache() {
    closeAll(kept_);
    closeAll(seen_);
}

void StatDescriptorCache::beginWalk() {
    walking_ = true;
    cursor_ = 0;
}

void StatDescriptorCache::restartWalk() {
    if (walking_ && !seen_.empty()) {
        const auto open = std::count_if(kept_.begin(), kept_.end(), [](const Kept& entry) { return entry.fd >= 0; });
        // Reserved first, so that no descriptor is ever listed twice.
        seen_.reserve(seen_.size() + static_cast<std::size_t>(open));
        for (const Kept& entry : kept_) {
            if (entry.fd >= 0) {
                seen_.push_back(entry);
            }
        }
        kept_.clear();
        commitSeen();
    }
    beginWalk();
}

void StatDescriptorCache::endWalk() {
    if (!walking_) {
        return;
    }
    walking_ = false;
    closeAll(kept_);
    kept_.clear();
    commitSeen();
}

std::string_view StatDescriptorCache::readStat(const char* name, ReadBuffer& buffer) {
    lastKept_ = false;
    std::uint32_t pid = 0;
    const char* end = name + std::char_traits<char>::length(name);
    if (std::from_chars(name, end, pid).ptr != end) {
        path_.assign(name).append("/stat");
        return readSmallFile(::dirfd(directory()), path_, buffer);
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
    path_.assign(name).append("/stat");
    fd = ::openat(::dirfd(directory()), path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    ++open_;
    const std::string_view text = readStatAt(fd, buffer);
    if (!text.empty() && open_ <= limit_) {
        keep(pid, fd);
    } else {
        ::close(fd);
        --open_;
    }
    return text;
}

void StatDescriptorCache::discardLast() {
    if (lastKept_) {
        lastKept_ = false;
        ::close(seen_.back().fd);
        seen_.pop_back();
        --open_;
    }
}

int StatDescriptorCache::take(std::uint32_t pid) {
    // /proc lists pids in ascending order, so the next one is usually right
    // under the cursor.
    auto at = kept_.begin() + static_cast<std::ptrdiff_t>(cursor_);
    if (at == kept_.end() || at->pid != pid) {
        at = std::lower_bound(kept_.begin(), kept_.end(), Kept{pid, -1});
        if (at == kept_.end() || at->pid != pid) {
            return -1;
        }
    }
    cursor_ = static_cast<std::size_t>(at - kept_.begin()) + 1;
    return std::exchange(at->fd, -1);
}

void StatDescriptorCache::keep(std::uint32_t pid, int fd) {
    try {
        seen_.push_back({pid, fd});
        lastKept_ = true;
    } catch (...) {
        ::close(fd);
        --open_;
        throw;
    }
}

void StatDescriptorCache::commitSeen() {
    if (!std::is_sorted(seen_.begin(), seen_.end())) {
        std::sort(seen_.begin(), seen_.end());
    }
    std::swap(kept_, seen_);
    seen_.clear();
    cursor_ = 0;
    lastKept_ = false;
}

void StatDescriptorCache::closeAll(std::vector<Kept>& entries) {
    for (Kept& entry : entries) {
        if (entry.fd >= 0) {
            ::close(std::exchange(entry.fd, -1));
            --open_;
        }
    }
}

}  // namespace tervane::linux_proc
