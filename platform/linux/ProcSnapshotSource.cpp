#include "ProcSnapshotSource.h"

#include "ProcCmdlineParser.h"
#include "ProcFileReads.h"
#include "ProcStatParser.h"
#include "StatDescriptorCache.h"

#include <utility>

#include <dirent.h>
#include <linux/magic.h>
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
    ProcSnapshot(DIR* listing, StatDescriptorCache& cache) : directory_(listing), cache_(&cache) {
        cache_->setInUse(true);
    }
    ~ProcSnapshot() override {
        if (cache_) {
            finishPass();
            cache_->setInUse(false);
        }
    }
    ProcSnapshot(const ProcSnapshot&) = delete;
    ProcSnapshot& operator=(const ProcSnapshot&) = delete;

    bool first(ProcessEntry& entry) override {
        finishPass();
        ::rewinddir(directory_);
        ended_ = false;
        passOpen_ = cache_ != nullptr;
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
        finishPass();
        return false;
    }

private:
    void finishPass() {
        if (passOpen_) {
            passOpen_ = false;
            cache_->finishPass();
        }
    }

    bool readProcess(const char* pid, ProcessEntry& entry) {
        std::string_view text;
        if (cache_) {
            text = cache_->readStat(::dirfd(directory_), pid, statBuffer_);
        } else {
            path_.assign(pid).append("/stat");
            text = readSmallFile(::dirfd(directory_), path_, statBuffer_);
        }
        const auto stat = parseProcStat(text);
        if (!stat) {
            return false;
        }
        entry.processId = stat->processId;
        entry.parentProcessId = stat->parentProcessId;
        entry.threadCount = stat->threadCount;
        entry.startTime = stat->startTime;
        std::string_view cmdline;
        // A kernel thread's command line is empty: its task name stands.
        if (!stat->kernelThread && mayBeTruncatedTaskName(stat->taskName)) {
            // argv can change under a live process: read it fresh every time.
            path_.assign(pid).append("/cmdline");
            cmdline = readSmallFile(::dirfd(directory_), path_, cmdlineBuffer_);
        }
        entry.exeFile.assign(executableName(stat->taskName, cmdline));
        return true;
    }

    DirectoryHandle owned_;
    DIR* directory_;
    StatDescriptorCache* cache_ = nullptr;
    bool ended_ = false;
    // A pass of first() and next() read through the cache and is not finished.
    bool passOpen_ = false;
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
        return std::make_unique<ProcSnapshot>(listing_.get(), *cache_);
    }
    DirectoryHandle directory(::opendir(procRoot_.c_str()));
    if (!directory) {
        return nullptr;
    }
    // Kept descriptors are only as good as procfs's promise that a reaped
    // process's files fail to read; another tree is read afresh each time.
    if (!cache_ && keptDescriptors_ > 0 && isProcFileSystem(directory.get())) {
        listing_ = std::move(directory);
        cache_ = std::make_unique<StatDescriptorCache>(keptDescriptors_);
        return std::make_unique<ProcSnapshot>(listing_.get(), *cache_);
    }
    return std::make_unique<ProcSnapshot>(std::move(directory));
}

std::size_t ProcSnapshotSource::keptDescriptorCount() const { return cache_ ? cache_->openCount() : 0; }

}  // namespace tervane::linux_proc
