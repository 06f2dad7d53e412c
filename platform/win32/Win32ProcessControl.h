#pragma once

#include "monitor/ProcessControl.h"

namespace tervane::win32 {

// Ends processes with OpenProcess(PROCESS_TERMINATE, not inheritable),
// TerminateProcess and CloseHandle. The handle pins the process, so the
// request reaches the process that was opened even if its identifier is
// reused in between. Whom the user may end is the system's to decide.
class Win32ProcessControl final : public ProcessControl {
public:
    ProcessHandle openForTermination(std::uint32_t processId) override;
    void terminate(ProcessHandle handle, std::uint32_t exitCode) override;
    void release(ProcessHandle handle) override;
};

}  // namespace tervane::win32
