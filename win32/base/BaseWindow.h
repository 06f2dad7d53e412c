#pragma once

#include <windows.h>

namespace tervane::win32 {

// What a window class is registered with, once per program.
struct WindowClass {
    const char* name;
    UINT style = 0;
    // A system colour index + 1 as Windows takes it, or null to paint it all.
    HBRUSH background = nullptr;
    // The icon resource shown in the frame and the task bar, or none.
    const char* iconName = nullptr;
};

// One window and the object that answers its messages: registers the
// window's class on first use and hands every message, from WM_NCCREATE on,
// to handleMessage() of the object that created the window. Once
// destroyWindow() has run, no message reaches the object any more; a derived
// class calls it first thing in its destructor, while its members still live.
class BaseWindow {
public:
    BaseWindow(const BaseWindow&) = delete;
    BaseWindow& operator=(const BaseWindow&) = delete;

    HWND handle() const { return window_; }

protected:
    BaseWindow() = default;
    virtual ~BaseWindow();

    // Creates the window; throws when Windows refuses the class or the window.
    void createWindow(HINSTANCE instance, const WindowClass& windowClass, DWORD exStyle, const char* caption,
                      DWORD style, const RECT& placement, HWND parent);
    void destroyWindow();

    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    LRESULT defaultHandling(UINT message, WPARAM wParam, LPARAM lParam) const {
        return ::DefWindowProcA(window_, message, wParam, lParam);
    }

private:
    static LRESULT CALLBACK route(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
};

}  // namespace tervane::win32
