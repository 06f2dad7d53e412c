#pragma once

#include <cstdint>
#include <optional>

namespace tervane {

// A process as the table knows it: its identifier, and its start time, which
// tells it from a later process that gets the same identifier (clock ticks
// since boot on Linux, the creation time on Windows). A process whose start
// time could not be read can never be told apart, so it is never ended.
struct ProcessIdentity {
    std::uint32_t processId = 0;
    std::optional<std::uint64_t> startTime;
    // Where the snapshot leaves the start time to be read when it is needed
    // (ProcessControl::identify): when the snapshot that listed the process
    // was taken, in the platform's clock. 0 where the snapshot read it.
    std::uint64_t listedAt = 0;
    friend bool operator==(const ProcessIdentity&, const ProcessIdentity&) = default;
};

}  // namespace tervane
