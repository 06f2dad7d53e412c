/*
 * Shows an error message in a modal box over the main window, one box at a time.
 */
#include "ErrorBox.h"

#include "Unit1.h"

#include <windows.h>

namespace tervane::win32 {

std::string errorBoxText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return text;
}

void showErrorBox(std::string_view message) {
    // The box runs its own message loop, so a handler failing meanwhile can come back here; its
    // message is dropped.
    static bool showing = false;
    if (showing) {
        return;
    }
    showing = true;
    const HWND owner = Form1 != nullptr ? Form1->Handle : nullptr;
    ::MessageBoxA(owner, errorBoxText(message).c_str(), "Tervane", MB_OK | MB_ICONSTOP);
    showing = false;
}

}  // namespace tervane::win32
