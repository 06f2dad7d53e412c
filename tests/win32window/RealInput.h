#pragma once

#include "MessagePump.h"

#include <windows.h>

#include <string>
#include <vector>

namespace tervane::testing {

// The user's mouse and keyboard as the system delivers them: SendInput puts
// each event into the input queue, stamped with the time it was made, and
// the system, not the test, decides what becomes a double-click, a press on
// a header border, a scroll bar's drag or a menu's choice. Positions are
// screen pixels.

// How long a button or key stays down, and how long the system is left to
// deliver what was sent.
inline constexpr DWORD kHoldMs = 30;

inline void sendInput(INPUT input) { ::SendInput(1, &input, sizeof(INPUT)); }

// Sends the pointer to `at` (absolute, normalized over the primary screen).
inline void sendPointerTo(POINT at) {
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT move{};
    move.type = INPUT_MOUSE;
    // The first normalized coordinate that maps onto the pixel.
    move.mi.dx = static_cast<LONG>((at.x * 65536LL + width - 1) / width);
    move.mi.dy = static_cast<LONG>((at.y * 65536LL + height - 1) / height);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    sendInput(move);
}

// Moves the pointer to `at`, handling what comes meanwhile; true when the
// system put it there.
inline bool movePointerTo(POINT at) {
    sendPointerTo(at);
    return pumpUntil(
        [&] {
            POINT now;
            return ::GetCursorPos(&now) && now.x == at.x && now.y == at.y;
        },
        2000);
}

inline void sendButton(DWORD flags) {
    INPUT button{};
    button.type = INPUT_MOUSE;
    button.mi.dwFlags = flags;
    sendInput(button);
}

inline void sendKey(WORD key, bool down) {
    INPUT stroke{};
    stroke.type = INPUT_KEYBOARD;
    stroke.ki.wVk = key;
    stroke.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(key, 0 /* MAPVK_VK_TO_VSC */));
    stroke.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    sendInput(stroke);
}

// A press and release of the left (or right) button where the pointer is,
// a hold apart, then what they set off handled. Both go into the queue
// before any is handled: a press on a scroll bar or a header border runs a
// loop of the system's own until its release.
inline void clickHere(bool right = false) {
    sendButton(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
    ::Sleep(kHoldMs);
    sendButton(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
    pumpFor(kHoldMs);
}

inline void tapKey(WORD key) {
    sendKey(key, true);
    pumpFor(kHoldMs);
    sendKey(key, false);
    pumpFor(kHoldMs);
}

// Longer than the double-click time: presses this far apart are never paired.
inline void pauseBetweenGestures() { pumpFor(::GetDoubleClickTime() + 100); }
// Well within the double-click time, as a user's second click comes.
inline DWORD pauseWithinADoubleClick() { return ::GetDoubleClickTime() / 5; }

// The left-button presses this thread takes from its queue, as the system
// made them: on which window, as which message, where (screen pixels).
class ButtonPressLog {
public:
    struct Press {
        HWND window;
        UINT message;
        POINT at;
    };

    ButtonPressLog() {
        active_ = this;
        hook_ = ::SetWindowsHookExA(WH_GETMESSAGE, &record, nullptr, ::GetCurrentThreadId());
    }
    ~ButtonPressLog() {
        ::UnhookWindowsHookEx(hook_);
        active_ = nullptr;
    }
    ButtonPressLog(const ButtonPressLog&) = delete;
    ButtonPressLog& operator=(const ButtonPressLog&) = delete;

    bool hooked() const { return hook_ != nullptr; }
    void clear() { presses.clear(); }
    // "WM_LBUTTONDBLCLK on the grid", one per line, for failure messages.
    std::string describe(HWND grid, HWND form) const {
        std::string text;
        for (const Press& press : presses) {
            text += nameOf(press.message);
            text += press.window == grid ? " on the grid" : press.window == form ? " on the window" : " elsewhere";
            text += " at (" + std::to_string(press.at.x) + ", " + std::to_string(press.at.y) + ")\n";
        }
        return text.empty() ? "no left press\n" : text;
    }

    std::vector<Press> presses;

private:
    static const char* nameOf(UINT message) {
        switch (message) {
        case WM_LBUTTONDOWN:
            return "WM_LBUTTONDOWN";
        case WM_LBUTTONDBLCLK:
            return "WM_LBUTTONDBLCLK";
        case WM_NCLBUTTONDOWN:
            return "WM_NCLBUTTONDOWN";
        default:
            return "WM_NCLBUTTONDBLCLK";
        }
    }
    static LRESULT CALLBACK record(int code, WPARAM removal, LPARAM message) {
        const MSG& taken = *reinterpret_cast<const MSG*>(message);
        const bool leftPress = taken.message == WM_LBUTTONDOWN || taken.message == WM_LBUTTONDBLCLK ||
                               taken.message == WM_NCLBUTTONDOWN || taken.message == WM_NCLBUTTONDBLCLK;
        if (code == HC_ACTION && removal == PM_REMOVE && leftPress && active_ != nullptr) {
            active_->presses.push_back({taken.hwnd, taken.message, taken.pt});
        }
        return ::CallNextHookEx(nullptr, code, removal, message);
    }

    static inline ButtonPressLog* active_ = nullptr;
    HHOOK hook_ = nullptr;
};

}  // namespace tervane::testing
