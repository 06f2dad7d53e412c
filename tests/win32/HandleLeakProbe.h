#pragma once

#include <windows.h>

namespace tervane::testing {

// Tells whether the code run since the probe was made left a handle of this
// process open. Windows counts a process's handles; Wine does not (its
// GetProcessHandleCount gives 0) but hands out the lowest free handle value
// first, so there a leaked handle shows as a changed next value.
class HandleLeakProbe {
public:
    HandleLeakProbe() : count_(handleCount()), next_(nextHandleValue()) {}

    bool leaked() const { return count_ != 0 ? handleCount() != count_ : nextHandleValue() != next_; }

private:
    static DWORD handleCount() {
        DWORD count = 0;
        return ::GetProcessHandleCount(::GetCurrentProcess(), &count) ? count : 0;
    }
    static HANDLE nextHandleValue() {
        const HANDLE probe = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ::CloseHandle(probe);
        return probe;
    }

    DWORD count_;
    HANDLE next_;
};

}  // namespace tervane::testing
