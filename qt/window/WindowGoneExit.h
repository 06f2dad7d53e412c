#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>

class QWidget;

namespace tervane {

// While one lives, the native window of `window()` destroyed by another
// client of the X server (`xdotool windowclose`, a session tool) calls
// `onGone` from the event loop. The toolkit itself takes no notice and
// would leave the program running with no window. Elsewhere than on X11
// nothing else can destroy the window, and this does nothing.
class WindowGoneExit final : public QAbstractNativeEventFilter {
public:
    WindowGoneExit(std::function<const QWidget*()> window, std::function<void()> onGone);
    ~WindowGoneExit() override;
    WindowGoneExit(const WindowGoneExit&) = delete;
    WindowGoneExit& operator=(const WindowGoneExit&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<const QWidget*()> window_;
    std::function<void()> onGone_;
};

}  // namespace tervane
