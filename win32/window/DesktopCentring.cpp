/*
 * Hands the desktop to the shared centring rule as origin and extent, and reads the virtual screen
 * from system metrics.
 */
#include "DesktopCentring.h"

#include "controller/CentredTopLeft.h"

namespace tervane::win32 {

POINT centredTopLeft(const RECT& desktop, SIZE size) {
    const ScreenPoint topLeft = tervane::centredTopLeft(
        {desktop.left, desktop.top, desktop.right - desktop.left, desktop.bottom - desktop.top}, size.cx, size.cy);
    return {topLeft.x, topLeft.y};
}

RECT virtualDesktop() {
    const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    // Left may be negative: -1920 with a width of 3840 gives right 1920.
    return {left, top, left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN), top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace tervane::win32
