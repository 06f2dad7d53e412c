#include "ErrorBox.h"

namespace tervane::win32 {

std::string errorBoxText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return text;
}

void showErrorBox(HWND owner, std::string_view message) {
    static bool showing = false;
    if (showing) {
        return;
    }
    showing = true;
    ::MessageBoxA(owner, errorBoxText(message).c_str(), "Tervane", MB_OK | MB_ICONSTOP);
    showing = false;
}

}  // namespace tervane::win32
