#pragma once

#include "monitor/ProcessControl.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace tervane::testing {

// Records every request; opens only the identifiers it is told exist.
class RecordingProcessControl final : public ProcessControl {
public:
    std::set<std::uint32_t> existing;
    std::vector<std::string> calls;

    ProcessHandle openForTermination(std::uint32_t processId) override {
        calls.push_back("open " + std::to_string(processId));
        return existing.count(processId) != 0 ? processId + 1000u : kNoProcessHandle;
    }
    void terminate(ProcessHandle handle, std::uint32_t exitCode) override {
        calls.push_back("terminate " + std::to_string(handle - 1000u) + " " + std::to_string(exitCode));
    }
    void release(ProcessHandle handle) override { calls.push_back("release " + std::to_string(handle - 1000u)); }
};

}  // namespace tervane::testing
