/*
 * Finds the DPI a window is drawn at and turns a client size into an outer size, with a fallback
 * where Windows lacks the per-window functions.
 */
#include "WindowDpi.h"

#include "SystemFunction.h"

namespace tervane::win32 {

DpiScale windowDpi(HWND window) {
    using GetDpiForWindow = UINT(WINAPI*)(HWND);
    // Looked up once at run time; null sends every call to the screen's own DPI below.
    static const auto getDpiForWindow = systemFunction<GetDpiForWindow>("user32.dll", "GetDpiForWindow");
    if (getDpiForWindow != nullptr) {
        return DpiScale(static_cast<int>(getDpiForWindow(window)));
    }
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return DpiScale(dpi);
}

SIZE outerSizeFor(SIZE client, DWORD style, DWORD exStyle, DpiScale dpi) {
    using AdjustWindowRectExForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = systemFunction<AdjustWindowRectExForDpi>("user32.dll", "AdjustWindowRectExForDpi");
    // Adjusting moves left and top below zero: with 8 px side borders, a 300 px client spans -8 to
    // 308, so 316.
    RECT frame{0, 0, client.cx, client.cy};
    // Without the DPI form, the frame is the system DPI's, which is the
    // window's on those Windows.
    if (adjustForDpi == nullptr || !adjustForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi.dpi()))) {
        ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    }
    return {frame.right - frame.left, frame.bottom - frame.top};
}

}  // namespace tervane::win32
