#pragma once

#include "monitor/ProcessControl.h"

namespace tervane::linux_proc {

// Ends processes through pidfds, so the signal reaches exactly the process
// that was opened even if its pid is reused in between; falls back to
// kill() where pidfd_open is missing or forbidden. Identifiers outside the
// kernel's pid range, 0 and negative ones included, are refused with no
// system call.
class PidfdProcessControl final : public ProcessControl {
public:
    PidfdProcessControl();
    ProcessHandle openForTermination(std::uint32_t processId) override;
    void terminate(ProcessHandle handle, std::uint32_t exitCode) override;
    void release(ProcessHandle handle) override;

private:
    bool pidfdSupported_;
};

// Largest pid the kernel can ever hand out (PID_MAX_LIMIT on 64-bit).
inline constexpr std::uint32_t kLinuxPidMaxLimit = 4194304;

}  // namespace tervane::linux_proc
