#pragma once

#include "ProcessEntry.h"

#include <memory>

namespace tervane {

// One point-in-time list of every running process. Destroying it releases
// whatever the platform holds for it.
class ProcessSnapshot {
public:
    virtual ~ProcessSnapshot() = default;
    // Fills `entry` with the first process; false when there is none.
    virtual bool first(ProcessEntry& entry) = 0;
    // Fills `entry` with the following process; false at the end or on failure.
    virtual bool next(ProcessEntry& entry) = 0;
};

// Implemented by platforms.
class ProcessSnapshotSource {
public:
    virtual ~ProcessSnapshotSource() = default;
    // A fresh snapshot, or nullptr when none can be taken.
    virtual std::unique_ptr<ProcessSnapshot> takeSnapshot() = 0;
};

}  // namespace tervane
