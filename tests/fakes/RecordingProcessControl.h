#pragma once

#include "monitor/ProcessControl.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tervane::testing {

// Records every request; opens only the processes it is told exist, each
// known by its identifier and start time.
class RecordingProcessControl final : public ProcessControl {
public:
    // Identifier to start time of every process that exists.
    std::map<std::uint32_t, std::uint64_t> existing;
    std::vector<std::string> calls;

    // A start time the snapshot left out is read now, and taken only from a
    // process that started before it was listed.
    ProcessIdentity identify(const ProcessIdentity& listed) override {
        ProcessIdentity known = listed;
        if (!listed.startTime && listed.listedAt != 0) {
            const auto found = existing.find(listed.processId);
            if (found != existing.end() && found->second < listed.listedAt) {
                known.startTime = found->second;
            }
        }
        return known;
    }

    ProcessHandle openForTermination(const ProcessIdentity& process) override {
        calls.push_back("open " + std::to_string(process.processId));
        const auto found = existing.find(process.processId);
        const bool same = found != existing.end() && process.startTime == found->second;
        return same ? process.processId + 1000u : kNoProcessHandle;
    }
    void terminate(ProcessHandle handle, std::uint32_t exitCode) override {
        calls.push_back("terminate " + std::to_string(handle - 1000u) + " " + std::to_string(exitCode));
    }
    void release(ProcessHandle handle) override { calls.push_back("release " + std::to_string(handle - 1000u)); }
};

}  // namespace tervane::testing
