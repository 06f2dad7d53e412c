#pragma once

#include "monitor/ProcessControl.h"

namespace tervane::win32 {

// Tells processes apart by their creation time, and ends them with
// OpenProcess (terminate and limited query rights, not inheritable),
// TerminateProcess and CloseHandle. identify() reads the creation time of a
// process the snapshot listed, and takes it only when the process was created
// before the snapshot: a later one has taken the identifier of a listed
// process that ended meanwhile. Before the request the creation time read
// through the very handle that is signalled must equal the one identified:
// the handle pins the process, so the request reaches the process the user
// chose or none. Whom the user may end is the system's to decide.
class Win32ProcessControl final : public ProcessControl {
public:
    ProcessIdentity identify(const ProcessIdentity& listed) override;
    ProcessHandle openForTermination(const ProcessIdentity& process) override;
    void terminate(ProcessHandle handle, std::uint32_t exitCode) override;
    void release(ProcessHandle handle) override;
};

}  // namespace tervane::win32
