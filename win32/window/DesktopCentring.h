#pragma once

#include <windows.h>

namespace tervane::win32 {

// The top-left corner that centres a window of `size` on `desktop`, kept on
// the desktop where the window is the larger.
POINT centredTopLeft(const RECT& desktop, SIZE size);

// The whole virtual screen, over every monitor.
RECT virtualDesktop();

}  // namespace tervane::win32
