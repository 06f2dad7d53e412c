// The child process of the Win32 backend tests:
//   sleeping_child EXTRA_THREADS READY_EVENT PARENT_PROCESS
// starts EXTRA_THREADS more threads, signals the inherited READY_EVENT once
// all of them run, and then waits until it is ended, until the inherited
// PARENT_PROCESS handle reports the test gone, or a minute at most, so that
// no child outlives a failed test for long.
#include <windows.h>

#include <cstdint>
#include <cstdlib>

namespace {

HANDLE handleArgument(const char* text) {
    return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::strtoull(text, nullptr, 10)));
}

DWORD WINAPI sleepForever(void* started) {
    ::ReleaseSemaphore(static_cast<HANDLE>(started), 1, nullptr);
    ::Sleep(INFINITE);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        return 2;
    }
    const auto extraThreads = static_cast<LONG>(std::strtoul(argv[1], nullptr, 10));
    const HANDLE ready = handleArgument(argv[2]);
    const HANDLE parent = handleArgument(argv[3]);

    const HANDLE started = ::CreateSemaphoreA(nullptr, 0, extraThreads + 1, nullptr);
    for (LONG i = 0; i < extraThreads; ++i) {
        const HANDLE thread = ::CreateThread(nullptr, 0, &sleepForever, started, 0, nullptr);
        if (thread == nullptr) {
            return 3;
        }
        ::CloseHandle(thread);
    }
    for (LONG i = 0; i < extraThreads; ++i) {
        ::WaitForSingleObject(started, INFINITE);
    }
    ::CloseHandle(started);
    ::SetEvent(ready);
    ::CloseHandle(ready);

    ::WaitForSingleObject(parent, 60 * 1000);
    return 0;
}
