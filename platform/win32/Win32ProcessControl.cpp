#include "Win32ProcessControl.h"

#include "FileTime.h"

#include <windows.h>

#include <optional>

namespace tervane::win32 {
namespace {

// The opaque handle is the process handle's value, which is a pointer type.
HANDLE toHandle(ProcessHandle handle) {
    return reinterpret_cast<HANDLE>(handle);  // NOLINT(performance-no-int-to-ptr)
}

std::optional<std::uint64_t> creationTime(HANDLE process) {
    FILETIME creation{}, exit{}, kernel{}, user{};
    if (::GetProcessTimes(process, &creation, &exit, &kernel, &user) == FALSE) {
        return std::nullopt;
    }
    return fileTimeValue(creation);
}

}  // namespace

ProcessIdentity Win32ProcessControl::identify(const ProcessIdentity& listed) {
    // Identifier 0 never reaches a call: it is never ended anyway.
    if (listed.startTime || listed.listedAt == 0 || listed.processId == 0) {
        return listed;
    }
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, listed.processId);
    if (process == nullptr) {
        return listed;
    }
    const std::optional<std::uint64_t> created = creationTime(process);
    ::CloseHandle(process);
    ProcessIdentity known = listed;
    // Creation times and the clock move in coarse steps: a process created
    // in the step the snapshot was taken in may have come after it.
    if (created && *created < listed.listedAt) {
        known.startTime = created;
    }
    return known;
}

// OpenProcess gives a null handle, never INVALID_HANDLE_VALUE, when it
// refuses, which is kNoProcessHandle.
ProcessHandle Win32ProcessControl::openForTermination(const ProcessIdentity& process) {
    if (process.processId == 0 || !process.startTime) {
        return kNoProcessHandle;
    }
    const HANDLE handle =
        ::OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process.processId);
    if (handle == nullptr) {
        return kNoProcessHandle;
    }
    if (creationTime(handle) != process.startTime) {
        ::CloseHandle(handle);
        return kNoProcessHandle;
    }
    return reinterpret_cast<ProcessHandle>(handle);
}

void Win32ProcessControl::terminate(ProcessHandle handle, std::uint32_t exitCode) {
    if (handle != kNoProcessHandle) {
        ::TerminateProcess(toHandle(handle), exitCode);
    }
}

void Win32ProcessControl::release(ProcessHandle handle) {
    if (handle != kNoProcessHandle) {
        ::CloseHandle(toHandle(handle));
    }
}

}  // namespace tervane::win32
