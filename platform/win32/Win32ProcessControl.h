#pragma once

#include "monitor/ProcessControl.h"

namespace tervane::win32 {

// Ends processes with OpenProcess (terminate and limited query rights, not
// inheritable), TerminateProcess and CloseHandle. Before the request the
// creation time read through that same handle must equal the one the table
// recorded: the handle pins the process, so the request reaches the process
// the user chose or none. Whom the user may end is the system's to decide.
class Win32ProcessControl final : public ProcessControl {
public:
    ProcessHandle openForTermination(const ProcessIdentity& process) override;
    void terminate(ProcessHandle handle, std::uint32_t exitCode) override;
    void release(ProcessHandle handle) override;
};

}  // namespace tervane::win32
