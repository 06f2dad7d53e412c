#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tervane::linux_proc {

// The fields of one /proc/PID/stat line that the process table shows.
struct ProcStatFields {
    std::uint32_t processId = 0;
    std::uint32_t parentProcessId = 0;
    std::uint32_t threadCount = 0;
    // Field 22, clock ticks from boot to the start of the process: with the
    // pid, what tells it from a later process under the same pid. Nothing
    // when the line does not carry it as a number.
    std::optional<std::uint64_t> startTime;
    // The task name between the parentheses; a view into the parsed text.
    std::string_view taskName;
    // State Z: the process has ended and waits for its parent to reap it.
    bool zombie = false;
    // A kernel thread (PF_KTHREAD in field 9): it has no command line.
    bool kernelThread = false;
};

// Parses "pid (comm) state ppid ... num_threads ...". The task name may hold
// spaces, parentheses and newlines, so it ends at the LAST ')'. Returns
// nothing for text that is not a whole stat line, and for a process that was
// reaped while its line was read: a dead task (state X), or one the kernel
// released meanwhile, which it writes with parent 0 and no thread.
std::optional<ProcStatFields> parseProcStat(std::string_view text);

}  // namespace tervane::linux_proc
