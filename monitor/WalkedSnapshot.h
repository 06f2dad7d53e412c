#pragma once

#include "ProcessEntry.h"
#include "ProcessSnapshotSource.h"

#include <cstddef>
#include <span>
#include <vector>

namespace tervane {

// The entries of one snapshot, read whole before the table is written: the
// walk over the system's processes and the writing of the rows each run
// with their own code and data at hand, rather than each pushing the other
// out of the caches entry by entry. Kept from one refresh to the next, so
// that the entries' storage, their names included, is used again.
class WalkedSnapshot {
public:
    // Takes a fresh snapshot and reads every entry of it, in order, then
    // releases it; false, and no entries, when no snapshot can be had. When
    // the walk throws, entries() holds those read before the error.
    bool take(ProcessSnapshotSource& source);
    std::span<const ProcessEntry> entries() const { return {entries_.data(), count_}; }

private:
    std::vector<ProcessEntry> entries_;
    std::size_t count_ = 0;
};

}  // namespace tervane
