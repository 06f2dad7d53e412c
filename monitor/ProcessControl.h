#pragma once

#include "ProcessIdentity.h"

#include <cstdint>

namespace tervane {

// Opaque handle of an opened process; kNoProcessHandle when the open failed.
using ProcessHandle = std::uintptr_t;
inline constexpr ProcessHandle kNoProcessHandle = 0;

// Exit code given to an ended process: -9 as a signed 32-bit value, which on
// Linux is "killed by signal 9".
inline constexpr std::uint32_t kTerminatedExitCode = 0xFFFFFFF7u;

// Implemented by platforms.
class ProcessControl {
public:
    virtual ~ProcessControl() = default;
    // The process listed as `listed`, as far as the platform can tell it
    // now: where the snapshot left its start time out, the start time read
    // now, and taken only if the process started before it was listed, so
    // that a later process under the same identifier is none of the
    // listed one. Without a start time the process can never be ended.
    virtual ProcessIdentity identify(const ProcessIdentity& listed) { return listed; }
    // Opens the process for termination only, not inheritable, and checks
    // through the handle it returns that the identifier still names the
    // process that started at `process.startTime`. Returns kNoProcessHandle
    // when there is no such process, when the identifier now names another
    // one or its start time cannot be told, and when the user may not end it.
    virtual ProcessHandle openForTermination(const ProcessIdentity& process) = 0;
    // Asks the platform to end the process; the outcome is not reported.
    virtual void terminate(ProcessHandle handle, std::uint32_t exitCode) = 0;
    virtual void release(ProcessHandle handle) = 0;
};

}  // namespace tervane
