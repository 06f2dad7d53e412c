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
    friend bool operator==(const ProcessIdentity&, const ProcessIdentity&) = default;
};

}  // namespace tervane
