#include "Win32ProcessControl.h"

#include <windows.h>

namespace tervane::win32 {
namespace {

HANDLE toHandle(ProcessHandle handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

// OpenProcess gives a null handle, never INVALID_HANDLE_VALUE, when it
// refuses, which is kNoProcessHandle.
ProcessHandle Win32ProcessControl::openForTermination(std::uint32_t processId) {
    return reinterpret_cast<ProcessHandle>(::OpenProcess(PROCESS_TERMINATE, FALSE, processId));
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
