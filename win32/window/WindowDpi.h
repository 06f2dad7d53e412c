#pragma once

#include "win32/base/DpiScale.h"

#include <windows.h>

namespace tervane::win32 {

// The DPI `window` is drawn at: its monitor's where Windows tells it per
// window (10, version 1607 on), else the system's, by which Vista to 8.1
// scale every window; WM_DPICHANGED brings a monitor's own.
DpiScale windowDpi(HWND window);

// The outer size of a window of `style` and `exStyle`, without a menu bar,
// whose client area is `client` pixels, with its frame as drawn at `dpi`.
SIZE outerSizeFor(SIZE client, DWORD style, DWORD exStyle, DpiScale dpi);

}  // namespace tervane::win32
