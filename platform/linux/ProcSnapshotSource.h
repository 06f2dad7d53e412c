#pragma once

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
// one snapshot to the next and reads each with one pread, instead of an
// open, a read and a close per process on every tick. A kept descriptor
// stands for one process, not one pid: once that process has been reaped
// every read of it fails (ESRCH), even when its pid has been handed out
// again, and the entry is then read anew by path. The descriptor of a
// process that a walk no longer lists is closed when that walk ends; the
// source closes all of them when it goes (or, should a snapshot outlive it,
// when that snapshot goes).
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
    std::shared_ptr<StatDescriptorCache> cache_;
};

// How many stat descriptors the program may keep: a share of the soft limit
// on open files (RLIMIT_NOFILE), so that everything else the program opens,
// its display connection and pidfds included, always has room, and never
// more than kKeptDescriptorCeiling: each kept descriptor also pins about
// 4.3 KiB of kernel memory (procfs keeps a page-sized read buffer per open
// file), which the ceiling bounds at about 70 MiB.
std::size_t keptDescriptorCap();
inline constexpr std::size_t kKeptDescriptorCeiling = 16384;

// Raises the soft limit on open files towards the hard limit, to at most
// kOpenFileTarget; never lowers it. Safe here because Qt and the libraries
// under it wait on descriptors with poll(), which has no FD_SETSIZE bound.
void raiseOpenFileLimit();
inline constexpr std::size_t kOpenFileTarget = 32768;

}  // namespace tervane::linux_proc
