#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tervane::win32 {

// The message with a full stop added when its last character sorts after ".".
std::string errorBoxText(std::string_view message);

// The system's error box over `owner` (null where no window stands yet):
// caption "Tervane", a stop icon and OK. While one box is open a later
// error is not shown, so that a failing tick every 700 ms does not stack
// boxes.
void showErrorBox(HWND owner, std::string_view message);

}  // namespace tervane::win32
