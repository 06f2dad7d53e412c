#pragma once

#include "ProcFileReads.h"
#include "monitor/ProcessSnapshotSource.h"

#include <cstddef>
#include <memory>
#include <string>

namespace tervane::linux_proc {

class StatDescriptorCache;

// Lists processes from a proc file system: its numeric entries, each read
// for pid, parent pid, thread count and executable name. `procRoot` is
// "/proc" in the program; tests point it at a tree of their own.
//
// With `keptDescriptors` above 0 and a real procfs at `procRoot`, the source
// keeps the listing and up to that many /proc/PID/stat descriptors open from
// one snapshot to the next (StatDescriptorCache.h). A snapshot must go before
// its source.
class ProcSnapshotSource final : public ProcessSnapshotSource {
public:
    explicit ProcSnapshotSource(std::string procRoot = "/proc", std::size_t keptDescriptors = 0);
    ~ProcSnapshotSource() override;
    ProcSnapshotSource(const ProcSnapshotSource&) = delete;
    ProcSnapshotSource& operator=(const ProcSnapshotSource&) = delete;

    std::unique_ptr<ProcessSnapshot> takeSnapshot() override;

    // /proc/PID/stat descriptors held open between snapshots right now.
    std::size_t keptDescriptorCount() const;

private:
    std::string procRoot_;
    std::size_t keptDescriptors_;
    // Made at the first snapshot, once `procRoot_` is known to be a procfs.
    DirectoryHandle listing_;
    std::unique_ptr<StatDescriptorCache> cache_;
};

}  // namespace tervane::linux_proc
