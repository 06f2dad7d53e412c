#include "ProcSnapshotSource.h"

#include "ProcCmdlineParser.h"
#include "ProcStatParser.h"

#include <array>
#include <cerrno>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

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

// Reads the whole of a small /proc file relative to `directory` into
// `buffer`; empty when it cannot be read (the process has gone).
std::string_view readSmallFile(int directory, const std::string& path, std::array<char, 4096>& buffer) {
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

class ProcSnapshot final : public ProcessSnapshot {
public:
    explicit ProcSnapshot(DIR* directory) : directory_(directory) {}
    ~ProcSnapshot() override { ::closedir(directory_); }
    ProcSnapshot(const ProcSnapshot&) = delete;
    ProcSnapshot& operator=(const ProcSnapshot&) = delete;

    bool first(ProcessEntry& entry) override {
        ::rewinddir(directory_);
        return next(entry);
    }

    bool next(ProcessEntry& entry) override {
        while (const dirent* item = ::readdir(directory_)) {
            if (isProcessEntryName(item->d_name) && readProcess(item->d_name, entry)) {
                return true;
            }
            // A process that ended since the listing is simply not in the snapshot.
        }
        return false;
    }

private:
    bool readProcess(const char* pid, ProcessEntry& entry) {
        path_.assign(pid).append("/stat");
        const auto stat = parseProcStat(readSmallFile(::dirfd(directory_), path_, statBuffer_));
        if (!stat) {
            return false;
        }
        entry.processId = stat->processId;
        entry.parentProcessId = stat->parentProcessId;
        entry.threadCount = stat->threadCount;
        std::string_view cmdline;
        if (mayBeTruncatedTaskName(stat->taskName)) {
            path_.assign(pid).append("/cmdline");
            cmdline = readSmallFile(::dirfd(directory_), path_, cmdlineBuffer_);
        }
        entry.exeFile.assign(executableName(stat->taskName, cmdline));
        return true;
    }

    DIR* directory_;
    std::string path_;
    std::array<char, 4096> statBuffer_{};
    std::array<char, 4096> cmdlineBuffer_{};
};

}  // namespace

ProcSnapshotSource::ProcSnapshotSource(std::string procRoot) : procRoot_(std::move(procRoot)) {}

std::unique_ptr<ProcessSnapshot> ProcSnapshotSource::takeSnapshot() {
    DIR* directory = ::opendir(procRoot_.c_str());
    if (directory == nullptr) {
        return nullptr;
    }
    return std::make_unique<ProcSnapshot>(directory);
}

}  // namespace tervane::linux_proc
