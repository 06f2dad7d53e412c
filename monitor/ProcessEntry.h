#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tervane {

// One process as a snapshot reports it. Records are reused from walk to
// walk, so their strings keep their capacity.
struct ProcessEntry {
    std::uint32_t processId = 0;
    std::uint32_t parentProcessId = 0;
    std::uint32_t threadCount = 0;
    // A bare file name or a full path, as the platform reports it.
    std::string exeFile;
    // What tells the process from a later one with the same identifier;
    // nothing when the platform could not say or leaves it to be read later.
    std::optional<std::uint64_t> startTime;
    // When the snapshot was taken, where it leaves the start time to be read
    // later (ProcessIdentity::listedAt).
    std::uint64_t listedAt = 0;
};

}  // namespace tervane
