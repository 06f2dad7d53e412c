#include "Win32ProcessControl.h"

#include <windows.h>

namespace tervane::win32 {
namespace {

HANDLE toHandle(ProcessHandle handle) { return reinterpret_cast<HANDLE>(handle); }

bool createdAt(HANDLE process, std::uint64_t creationTime) {
    FILETIME creation{}, exit{}, kernel{}, user{};
    if (::GetProcessTimes(process, &creation, &exit, &kernel, &user) == FALSE) {
        return false;
    }
    return ((static_cast<std::uint64_t>(creation.dwHighDateTime) << 32) | creation.dwLowDateTime) == creationTime;
}

}  // namespace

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
    if (!createdAt(handle, *process.startTime)) {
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
