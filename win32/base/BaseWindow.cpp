/*
 * Ties a C++ object to a Win32 window and passes the window's messages to it. createWindow()
 * registers the class if needed and hands `this` to Windows; route() receives it with WM_NCCREATE,
 * keeps it in the window's GWLP_USERDATA and from then on calls the object's handleMessage(). The
 * link is cut in two ways: by destroyWindow() before the window goes, or by route() after
 * WM_NCDESTROY when Windows destroys it first. In both cases window_ ends up null.
 */
#include "BaseWindow.h"

#include <stdexcept>

namespace tervane::win32 {
namespace {

// The first registration of a class name settles its style, background and icons: when the name is
// found, the values passed in are not looked at.
void registerOnce(HINSTANCE instance, const WindowClass& windowClass, WNDPROC procedure) {
    WNDCLASSEXA registered{};
    if (::GetClassInfoExA(instance, windowClass.name, &registered)) {
        return;
    }
    registered.cbSize = sizeof(registered);
    registered.style = windowClass.style;
    registered.lpfnWndProc = procedure;
    registered.hInstance = instance;
    registered.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    registered.hbrBackground = windowClass.background;
    if (windowClass.iconName != nullptr) {
        registered.hIcon =
            static_cast<HICON>(::LoadImageA(instance, windowClass.iconName, IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
                                            ::GetSystemMetrics(SM_CYICON), 0));
        registered.hIconSm =
            static_cast<HICON>(::LoadImageA(instance, windowClass.iconName, IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                            ::GetSystemMetrics(SM_CYSMICON), 0));
    }
    registered.lpszClassName = windowClass.name;
    if (::RegisterClassExA(&registered) == 0) {
        throw std::runtime_error("Cannot register the window class");
    }
}

}  // namespace

// By now the derived part is gone and handleMessage() has no body to call, so the link must be cut
// before DestroyWindow sends its messages. After an earlier destroyWindow() this does nothing.
BaseWindow::~BaseWindow() { destroyWindow(); }

void BaseWindow::createWindow(HINSTANCE instance, const WindowClass& windowClass, DWORD exStyle, const char* caption,
                              DWORD style, const RECT& placement, HWND parent) {
    registerOnce(instance, windowClass, &route);
    // WM_NCCREATE, the first message, sets window_; WM_NCDESTROY, the last,
    // clears it, also when the window is refused halfway.
    const HWND created = ::CreateWindowExA(exStyle, windowClass.name, caption, style, placement.left, placement.top,
                                           placement.right - placement.left, placement.bottom - placement.top, parent,
                                           nullptr, instance, this);
    if (created == nullptr) {
        throw std::runtime_error("Cannot create the window");
    }
}

void BaseWindow::destroyWindow() {
    // Null covers a window never created, one already destroyed, and one that went with its
    // parent.
    if (window_ == nullptr) {
        return;
    }
    // Messages sent while the window goes find no object.
    ::SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
    // route() no longer finds the object during the destruction, so it cannot clear this itself.
    window_ = nullptr;
}

LRESULT CALLBACK BaseWindow::route(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* created = static_cast<BaseWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        created->window_ = window;
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    // Null until WM_NCCREATE has stored the pointer and again once it has been cleared; such
    // messages get the default handling.
    auto* object = reinterpret_cast<BaseWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (object == nullptr) {
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
    // The object sees WM_NCDESTROY with window_ still set. It is written to after the call, so
    // handleMessage() must not delete it on that message.
    const LRESULT result = object->handleMessage(message, wParam, lParam);
    // Destroyed with its parent: the object outlives its window.
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        object->window_ = nullptr;
    }
    return result;
}

}  // namespace tervane::win32
