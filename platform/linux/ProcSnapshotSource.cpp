#include "ProcSnapshotSource.h"

#include "ProcCmdlineParser.h"
#include "ProcFileReads.h"
#include "ProcStatParser.h"
#include "StatDescriptorCache.h"

#include <algorithm>
#include <utility>

#include <dirent.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/vfs.h>

namespace tervane::linux_proc {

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

bool isProcFileSystem(DIR* directory) {
    struct statfs info {};
    return ::fstatfs(::dirfd(directory), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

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
        entry.startTime = stat->startTime;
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
    const rlim_t target =
        limit.rlim_max == RLIM_INFINITY ? kOpenFileTarget : std::min<rlim_t>(limit.rlim_max, kOpenFileTarget);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < target) {
        limit.rlim_cur = target;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace tervane::linux_proc
