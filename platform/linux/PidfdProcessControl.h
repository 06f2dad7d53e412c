#pragma once

#include "monitor/ProcessControl.h"

#include <string>

namespace tervane::linux_proc {

// Ends processes through pidfds. The pidfd is opened first, and while it is
// held the process's start time (field 22 of `procRoot`/PID/stat) is
// compared with the one the table recorded, so the signal reaches the
// process the user chose or nothing. Nothing is ever signalled:
// - where pidfd_open is missing or forbidden: kill() by pid could not be
//   tied to the process whose start time was checked;
// - where `procRoot` belongs to another pid namespace than this program
//   (the NSpid line of its "self/status" is not our pid alone): its pids
//   mean other processes to the kernel's calls;
// - for a process that has ended and is not reaped yet (a zombie);
// - for identifiers outside the kernel's pid range, 0 and negative ones
//   included, which are refused with no system call.
class PidfdProcessControl final : public ProcessControl {
public:
    explicit PidfdProcessControl(std::string procRoot = "/proc");
    ProcessHandle openForTermination(const ProcessIdentity& process) override;
    void terminate(ProcessHandle handle, std::uint32_t exitCode) override;
    void release(ProcessHandle handle) override;

private:
    bool procRootIsOurs() const;
    bool startedAt(std::uint32_t processId, std::uint64_t startTime) const;

    std::string procRoot_;
    bool pidfdSupported_;
};

// Largest pid the kernel can ever hand out (PID_MAX_LIMIT on 64-bit).
inline constexpr std::uint32_t kLinuxPidMaxLimit = 4194304;

}  // namespace tervane::linux_proc
