#include "ProcSnapshotSource.h"

#include "ProcCmdlineParser.h"
#include "ProcStatParser.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace tervane::linux_proc {

using ReadBuffer = std::array<char, 4096>;

namespace {

bool isProcessEntryName(const char* name) {
    if (*name == '\0') {
        return false;
    }
    for (; *name != '\0'; ++name) {
        if (*name < '0' || *name > '9') {
            return false;
        }
    }
    return true;
}

// Reads the whole of a small /proc file relative to `directory` into
// `buffer`; empty when it cannot be read (the process has gone).
std::string_view readSmallFile(int directory, const std::string& path, ReadBuffer& buffer) {
    const int fd = ::openat(directory, path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    std::size_t length = 0;
    while (length < buffer.size()) {
        const ssize_t got = ::read(fd, buffer.data() + length, buffer.size() - length);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            if (got < 0) {
                length = 0;
            }
            break;
        }
        length += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return {buffer.data(), length};
}

// procfs renders a stat file afresh for every read from offset 0 and hands
// it over whole when the buffer can take it, so one pread is a full read.
// Empty when the process behind `fd` has been reaped.
std::string_view readStatAt(int fd, ReadBuffer& buffer) {
    ssize_t got = 0;
    do {
        got = ::pread(fd, buffer.data(), buffer.size(), 0);
    } while (got < 0 && errno == EINTR);
    return got > 0 ? std::string_view(buffer.data(), static_cast<std::size_t>(got)) : std::string_view();
}

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};
using DirectoryHandle = std::unique_ptr<DIR, DirectoryCloser>;

bool isProcFileSystem(DIR* directory) {
    struct statfs info {};
    return ::fstatfs(::dirfd(directory), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

}  // namespace

// The listing and the stat descriptors kept between walks. One walk at a
// time uses it; a descriptor lives in `kept_` (from the walk before, sorted
// by pid) until the walk reaches its process and moves it to `seen_`.
class StatDescriptorCache {
public:
    StatDescriptorCache(DirectoryHandle directory, std::size_t limit)
        : directory_(std::move(directory)), limit_(limit) {}
    ~StatDescriptorCache() {
        closeAll(kept_);
        closeAll(seen_);
    }
    StatDescriptorCache(const StatDescriptorCache&) = delete;
    StatDescriptorCache& operator=(const StatDescriptorCache&) = delete;

    DIR* directory() const { return directory_.get(); }
    bool inUse() const { return inUse_; }
    void setInUse(bool inUse) { inUse_ = inUse; }
    std::size_t openCount() const { return open_; }

    // A snapshot begins to walk.
    void beginWalk() {
        walking_ = true;
        cursor_ = 0;
    }

    // Starts the walk over: what the walk so far has seen stays kept, and so
    // does what it has not reached yet.
    void restartWalk() {
        if (walking_ && !seen_.empty()) {
            const auto open =
                std::count_if(kept_.begin(), kept_.end(), [](const Kept& entry) { return entry.fd >= 0; });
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

    // The walk is over: a process it did not list has gone, or was never
    // reached, and its descriptor is closed.
    void endWalk() {
        if (!walking_) {
            return;
        }
        walking_ = false;
        closeAll(kept_);
        kept_.clear();
        commitSeen();
    }

    // The stat text of the process listed as `name`, read through its kept
    // descriptor or else opened by path; empty when it cannot be read.
    std::string_view readStat(const char* name, ReadBuffer& buffer) {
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

    // The text readStat gave lists no process (one caught dying, say):
    // its descriptor goes too, so that only listed processes keep one.
    void discardLast() {
        if (lastKept_) {
            lastKept_ = false;
            ::close(seen_.back().fd);
            seen_.pop_back();
            --open_;
        }
    }

private:
    struct Kept {
        std::uint32_t pid;
        int fd;
        auto operator<=>(const Kept&) const = default;
    };

    // The kept descriptor of `pid`, taken out of `kept_`; -1 when none.
    int take(std::uint32_t pid) {
        // /proc lists pids in ascending order, so the next one is usually
        // right under the cursor.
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

    // Hands an open descriptor, already counted in `open_`, to `seen_`.
    void keep(std::uint32_t pid, int fd) {
        try {
            seen_.push_back({pid, fd});
            lastKept_ = true;
        } catch (...) {
            ::close(fd);
            --open_;
            throw;
        }
    }

    void commitSeen() {
        if (!std::is_sorted(seen_.begin(), seen_.end())) {
            std::sort(seen_.begin(), seen_.end());
        }
        std::swap(kept_, seen_);
        seen_.clear();
        cursor_ = 0;
        lastKept_ = false;
    }

    void closeAll(std::vector<Kept>& entries) {
        for (Kept& entry : entries) {
            if (entry.fd >= 0) {
                ::close(std::exchange(entry.fd, -1));
                --open_;
            }
        }
    }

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

namespace {

class ProcSnapshot final : public ProcessSnapshot {
public:
    explicit ProcSnapshot(DirectoryHandle directory) : owned_(std::move(directory)), directory_(owned_.get()) {}
    explicit ProcSnapshot(std::shared_ptr<StatDescriptorCache> cache)
        : directory_(cache->directory()), cache_(std::move(cache)) {
        cache_->setInUse(true);
        cache_->beginWalk();
        ::rewinddir(directory_);
    }
    ~ProcSnapshot() override {
        if (cache_) {
            cache_->endWalk();
            cache_->setInUse(false);
        }
    }
    ProcSnapshot(const ProcSnapshot&) = delete;
    ProcSnapshot& operator=(const ProcSnapshot&) = delete;

    bool first(ProcessEntry& entry) override {
        if (cache_) {
            cache_->restartWalk();
        }
        ::rewinddir(directory_);
        ended_ = false;
        return next(entry);
    }

    bool next(ProcessEntry& entry) override {
        // Past the end the listing could still turn up processes started
        // since; the walk is over until first() starts it again.
        while (const dirent* item = ended_ ? nullptr : ::readdir(directory_)) {
            if (isProcessEntryName(item->d_name) && readProcess(item->d_name, entry)) {
                return true;
            }
            // A process that ended since the listing is simply not in the snapshot.
        }
        ended_ = true;
        if (cache_) {
            cache_->endWalk();
        }
        return false;
    }

private:
    bool readProcess(const char* pid, ProcessEntry& entry) {
        std::string_view text;
        if (cache_) {
            text = cache_->readStat(pid, statBuffer_);
        } else {
            path_.assign(pid).append("/stat");
            text = readSmallFile(::dirfd(directory_), path_, statBuffer_);
        }
        const auto stat = parseProcStat(text);
        if (!stat) {
            if (cache_) {
                cache_->discardLast();
            }
            return false;
        }
        entry.processId = stat->processId;
        entry.parentProcessId = stat->parentProcessId;
        entry.threadCount = stat->threadCount;
        std::string_view cmdline;
        if (mayBeTruncatedTaskName(stat->taskName)) {
            // argv can change under a live process: read it fresh every time.
            path_.assign(pid).append("/cmdline");
            cmdline = readSmallFile(::dirfd(directory_), path_, cmdlineBuffer_);
        }
        entry.exeFile.assign(executableName(stat->taskName, cmdline));
        return true;
    }

    DirectoryHandle owned_;
    DIR* directory_;
    std::shared_ptr<StatDescriptorCache> cache_;
    bool ended_ = false;
    std::string path_;
    ReadBuffer statBuffer_{};
    ReadBuffer cmdlineBuffer_{};
};

}  // namespace

ProcSnapshotSource::ProcSnapshotSource(std::string procRoot, std::size_t keptDescriptors)
    : procRoot_(std::move(procRoot)), keptDescriptors_(keptDescriptors) {}

ProcSnapshotSource::~ProcSnapshotSource() = default;

std::unique_ptr<ProcessSnapshot> ProcSnapshotSource::takeSnapshot() {
    if (cache_ && !cache_->inUse()) {
        return std::make_unique<ProcSnapshot>(cache_);
    }
    DirectoryHandle directory(::opendir(procRoot_.c_str()));
    if (!directory) {
        return nullptr;
    }
    // Kept descriptors are only as good as procfs's promise that a reaped
    // process's files fail to read; another tree is read afresh each time.
    if (!cache_ && keptDescriptors_ > 0 && isProcFileSystem(directory.get())) {
        cache_ = std::make_shared<StatDescriptorCache>(std::move(directory), keptDescriptors_);
        return std::make_unique<ProcSnapshot>(cache_);
    }
    return std::make_unique<ProcSnapshot>(std::move(directory));
}

std::size_t ProcSnapshotSource::keptDescriptorCount() const { return cache_ ? cache_->openCount() : 0; }

std::size_t keptDescriptorCap() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 0;
    }
    const rlim_t soft = limit.rlim_cur == RLIM_INFINITY ? kOpenFileTarget : limit.rlim_cur;
    // A quarter of the limit, and never fewer than 256, stays free.
    const rlim_t spare = std::max<rlim_t>(256, soft / 4);
    if (soft <= spare) {
        return 0;
    }
    return static_cast<std::size_t>(std::min<rlim_t>(soft - spare, kKeptDescriptorCeiling));
}

void raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return;
    }
    const rlim_t target = limit.rlim_max == RLIM_INFINITY ? kOpenFileTarget
                                                           : std::min<rlim_t>(limit.rlim_max, kOpenFileTarget);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < target) {
        limit.rlim_cur = target;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace tervane::linux_proc
