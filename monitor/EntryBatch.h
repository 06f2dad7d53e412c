#pragma once

#include "ProcessEntry.h"
#include "ProcessSnapshotSource.h"

#include <array>
#include <cstddef>
#include <span>

namespace tervane {

// A few entries of a snapshot, read together before their rows are written:
// the walk over the system's processes and the writing of the rows each run
// with their own code and data at hand, rather than each pushing the other
// out of the caches entry by entry. The batch is small and of fixed size, so
// memory does not grow with the number of processes, and it is kept from one
// refresh to the next, so that the entries' names keep their storage.
class EntryBatch {
public:
    static constexpr std::size_t kCapacity = 128;

    // Reads the snapshot's next entries, up to kCapacity of them, starting
    // from its first entry when `fromFirst`. False once the snapshot has no
    // entries after these. When a read throws, entries() holds those read
    // before it.
    bool read(ProcessSnapshot& snapshot, bool fromFirst);
    std::span<const ProcessEntry> entries() const { return {entries_.data(), count_}; }

private:
    std::array<ProcessEntry, kCapacity> entries_;
    std::size_t count_ = 0;
};

}  // namespace tervane
