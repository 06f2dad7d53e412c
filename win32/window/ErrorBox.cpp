/*
 * Punctuates an error message and shows it, one box at a time.
 */
#include "ErrorBox.h"

#include "controller/FullStopRule.h"

namespace tervane::win32 {

std::string errorBoxText(std::string_view message) { return withFullStop(message); }

void showErrorBox(HWND owner, std::string_view message) {
    static bool showing = false;
    if (showing) {
        return;
    }
    // Set first, since the box's own message loop can re-enter here.
    showing = true;
    ::MessageBoxA(owner, errorBoxText(message).c_str(), "Tervane", MB_OK | MB_ICONSTOP);
    showing = false;
}

}  // namespace tervane::win32
