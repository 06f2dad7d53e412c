#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

namespace tervane::testing {

// Dispatches this thread's messages until `done` holds or `timeoutMs`
// passes; true when `done` held. A quit message is remembered, not acted on.
inline bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs, bool* quitSeen = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        MSG message;
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                if (quitSeen != nullptr) {
                    *quitSeen = true;
                }
                continue;
            }
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

inline void pumpFor(DWORD milliseconds) {
    pumpUntil([] { return false; }, milliseconds);
}

}  // namespace tervane::testing
