#include "DesktopCentring.h"

#include <algorithm>

namespace tervane::win32 {

POINT centredTopLeft(const RECT& desktop, SIZE size) {
    const LONG width = desktop.right - desktop.left;
    const LONG height = desktop.bottom - desktop.top;
    return {desktop.left + std::max<LONG>(0, (width - size.cx) / 2),
            desktop.top + std::max<LONG>(0, (height - size.cy) / 2)};
}

RECT virtualDesktop() {
    const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {left, top, left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN), top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace tervane::win32
