#pragma once

#include "monitor/ProcessSnapshotSource.h"

#include <cstdint>
#include <optional>

namespace tervane::testing {

// The entry a fresh snapshot of `source` lists for `processId`, if any.
inline std::optional<ProcessEntry> findInSnapshot(ProcessSnapshotSource& source, std::uint32_t processId) {
    const auto snapshot = source.takeSnapshot();
    if (!snapshot) {
        return std::nullopt;
    }
    ProcessEntry entry;
    for (bool more = snapshot->first(entry); more; more = snapshot->next(entry)) {
        if (entry.processId == processId) {
            return entry;
        }
    }
    return std::nullopt;
}

}  // namespace tervane::testing
