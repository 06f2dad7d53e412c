#pragma once

#include "RealInput.h"

#include <windows.h>

#include <cstring>
#include <functional>
#include <utility>

namespace tervane::testing {

// The menu window open on this thread, or null.
inline HWND openMenuWindow() {
    const HWND menu = ::FindWindowA("#32768", nullptr);
    return menu != nullptr && ::IsWindowVisible(menu) ? menu : nullptr;
}

// The access key of `item` (the letter after '&' in its caption) as a
// virtual key, or 0 when it has none.
inline WORD accessKeyOf(HMENU menu, UINT item) {
    char caption[64] = {};
    ::GetMenuStringA(menu, item, caption, sizeof(caption), MF_BYCOMMAND);
    const char* marker = std::strchr(caption, '&');
    return marker != nullptr && marker[1] != '\0' ? LOBYTE(::VkKeyScanA(marker[1])) : 0;
}

// The screen rectangle of `item` in the open `menu`, empty when it shows none.
inline RECT itemRect(HMENU menu, UINT item) {
    RECT rect{};
    for (int position = 0; position < ::GetMenuItemCount(menu); ++position) {
        if (::GetMenuItemID(menu, position) == item) {
            ::GetMenuItemRect(nullptr, menu, static_cast<UINT>(position), &rect);
        }
    }
    return rect;
}

// Runs `action` once inside the loop of the next menu that opens on this
// thread (TrackPopupMenu's own, which the test does not run), from a timer
// that loop dispatches: what it sends, that loop handles. A menu still open
// two seconds after the action is closed, so that a test whose input never
// reached it fails rather than hangs.
class InOpenMenu {
public:
    explicit InOpenMenu(std::function<void(HWND menuWindow)> action) : action_(std::move(action)) {
        active_ = this;
        timer_ = ::SetTimer(nullptr, 0, kTickMs, &tick);
    }
    ~InOpenMenu() {
        ::KillTimer(nullptr, timer_);
        active_ = nullptr;
    }
    InOpenMenu(const InOpenMenu&) = delete;
    InOpenMenu& operator=(const InOpenMenu&) = delete;

    bool ran() const { return ran_; }
    // The menu the action ran in.
    HMENU menu() const { return menu_; }
    // The menu outlived the action and was closed by force.
    bool stuck() const { return stuck_; }

private:
    static constexpr UINT kTickMs = 50;
    static constexpr int kTicksLeftOpen = 40;

    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        InOpenMenu* self = active_;
        const HWND window = openMenuWindow();
        // An action that handles messages itself sees its own timer.
        if (self == nullptr || window == nullptr || self->acting_) {
            return;
        }
        if (!self->ran_) {
            self->ran_ = true;
            self->menu_ = reinterpret_cast<HMENU>(::SendMessageA(window, 0x01E1 /* MN_GETHMENU */, 0, 0));
            self->acting_ = true;
            if (self->action_) {
                self->action_(window);
            }
            self->acting_ = false;
        } else if (++self->ticksLeftOpen_ > kTicksLeftOpen) {
            self->stuck_ = true;
            ::EndMenu();
        }
    }

    static inline InOpenMenu* active_ = nullptr;
    std::function<void(HWND)> action_;
    UINT_PTR timer_ = 0;
    bool ran_ = false;
    bool acting_ = false;
    bool stuck_ = false;
    int ticksLeftOpen_ = 0;
    HMENU menu_ = nullptr;
};

// Types `key` from inside the menu's loop, which handles it.
inline void typeKeyFromInsideALoop(WORD key) {
    sendKey(key, true);
    ::Sleep(kHoldMs);
    sendKey(key, false);
}

// Clicks where the pointer is from inside the menu's loop, which handles it.
inline void clickFromInsideALoop() {
    sendButton(MOUSEEVENTF_LEFTDOWN);
    ::Sleep(kHoldMs);
    sendButton(MOUSEEVENTF_LEFTUP);
}

}  // namespace tervane::testing
