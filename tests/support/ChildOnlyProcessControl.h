#pragma once

#include "monitor/ProcessControl.h"

#include <cstdint>
#include <map>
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

    ProcessHandle openForTermination(const ProcessIdentity& process) override {
        opened.push_back(process.processId);
        if (children_.count(process.processId) == 0) {
            refused.push_back(process.processId);
            return kNoProcessHandle;
        }
        const ProcessHandle handle = real_.openForTermination(process);
        if (handle != kNoProcessHandle) {
            openedHandles[handle] = process.processId;
        }
        return handle;
    }
    void terminate(ProcessHandle handle, std::uint32_t exitCode) override {
        ++terminations;
        signalled.push_back(openedHandles.count(handle) != 0 ? openedHandles[handle] : 0);
        real_.terminate(handle, exitCode);
    }
    void release(ProcessHandle handle) override {
        openedHandles.erase(handle);
        real_.release(handle);
    }

    std::vector<std::uint32_t> opened;
    std::vector<std::uint32_t> refused;
    int terminations = 0;
    // The identifier behind each handle signalled, in order.
    std::vector<std::uint32_t> signalled;
    std::map<ProcessHandle, std::uint32_t> openedHandles;

private:
    ProcessControl& real_;
    std::set<std::uint32_t> children_;
};

}  // namespace tervane::testing
