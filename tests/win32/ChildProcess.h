#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace tervane::testing {

inline constexpr char kChildFileName[] = "sleeping_child.exe";

// The directory of this test's program, where the child program is built.
inline std::wstring testDirectory() {
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring directory(path, length);
    directory.erase(directory.find_last_of(L"\\/") + 1);
    return directory;
}

// The full path of the child program.
inline std::wstring childProgramPath() {
    const std::string_view name(kChildFileName);
    return testDirectory() + std::wstring(name.begin(), name.end());
}

// A child process of this test with 1 + extraThreads threads, all running
// once the constructor returns, started from `program` (a copy of the child
// program under another name, say). The destructor ends it if it still runs; it
// is only ever reached through its own handle, which pins its identifier.
class ChildProcess {
public:
    explicit ChildProcess(unsigned extraThreads, const std::wstring& program = childProgramPath()) {
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        const HANDLE ready = ::CreateEventA(&inheritable, TRUE, FALSE, nullptr);
        HANDLE self = nullptr;
        ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentProcess(), ::GetCurrentProcess(), &self, SYNCHRONIZE, TRUE,
                          0);
        std::wstring commandLine = L"\"" + program + L"\" " + std::to_wstring(extraThreads) + L" " +
                                   std::to_wstring(reinterpret_cast<std::uintptr_t>(ready)) + L" " +
                                   std::to_wstring(reinterpret_cast<std::uintptr_t>(self));
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        started_ = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                    &startup, &info_) != FALSE;
        startError_ = started_ ? 0 : ::GetLastError();
        if (started_) {
            // A bound only against a child that never comes up.
            const HANDLE waitFor[] = {ready, info_.hProcess};
            ready_ = ::WaitForMultipleObjects(2, waitFor, FALSE, 30 * 1000) == WAIT_OBJECT_0;
        }
        ::CloseHandle(ready);
        ::CloseHandle(self);
    }

    ~ChildProcess() {
        if (!started_) {
            return;
        }
        if (::WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(info_.hProcess, 1);
            ::WaitForSingleObject(info_.hProcess, INFINITE);
        }
        ::CloseHandle(info_.hThread);
        ::CloseHandle(info_.hProcess);
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Started, with every thread running.
    bool ready() const { return started_ && ready_; }
    // Why ready() is false: the error of a start that failed, or the exit
    // code of a child that ended before it was ready.
    std::string whyNotReady() const {
        if (!started_) {
            return "CreateProcess failed with error " + std::to_string(startError_);
        }
        DWORD code = 0;
        ::GetExitCodeProcess(info_.hProcess, &code);
        return code == STILL_ACTIVE ? "the child never said it was ready"
                                    : "the child ended before it was ready, exit code " + std::to_string(code);
    }
    DWORD id() const { return info_.dwProcessId; }
    HANDLE handle() const { return info_.hProcess; }

    // Waits for the child to end and gives its exit code.
    DWORD exitCode() const {
        ::WaitForSingleObject(info_.hProcess, INFINITE);
        DWORD code = 0;
        ::GetExitCodeProcess(info_.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION info_{};
    bool started_ = false;
    DWORD startError_ = 0;
    bool ready_ = false;
};

}  // namespace tervane::testing
