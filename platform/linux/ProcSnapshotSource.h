#pragma once

#include "monitor/ProcessSnapshotSource.h"

#include <string>

namespace tervane::linux_proc {

// Lists processes from a proc file system: its numeric entries, each read
// for pid, parent pid, thread count and executable name. `procRoot` is
// "/proc" in the program; tests point it at a tree of their own.
class ProcSnapshotSource final : public ProcessSnapshotSource {
public:
    explicit ProcSnapshotSource(std::string procRoot = "/proc");
    std::unique_ptr<ProcessSnapshot> takeSnapshot() override;

private:
    std::string procRoot_;
};

}  // namespace tervane::linux_proc
