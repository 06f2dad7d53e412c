#pragma once

#include "monitor/ProcessControl.h"

#include <cstdint>
#include <set>
#include <vector>

namespace tervane::testing {

// Forwards to a real control only for the test's own children and records
// every request. Any other identifier is recorded and refused, so a faulty
// selection in a test run as root can never reach a stranger's process.
class ChildOnlyProcessControl final : public ProcessControl {
public:
    ChildOnlyProcessControl(ProcessControl& real, std::set<std::uint32_t> children)
        : real_(real), children_(std::move(children)) {}

    ProcessHandle openForTermination(std::uint32_t processId) override {
        opened.push_back(processId);
        if (children_.count(processId) == 0) {
            refused.push_back(processId);
            return kNoProcessHandle;
        }
        return real_.openForTermination(processId);
    }
    void terminate(ProcessHandle handle, std::uint32_t exitCode) override {
        ++terminations;
        real_.terminate(handle, exitCode);
    }
    void release(ProcessHandle handle) override { real_.release(handle); }

    std::vector<std::uint32_t> opened;
    std::vector<std::uint32_t> refused;
    int terminations = 0;

private:
    ProcessControl& real_;
    std::set<std::uint32_t> children_;
};

}  // namespace tervane::testing
