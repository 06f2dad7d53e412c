#include "WindowGoneExit.h"

#include <QCoreApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <utility>

namespace tervane {

WindowGoneExit::WindowGoneExit(std::function<const QWidget*()> window, std::function<void()> onGone)
    : window_(std::move(window)), onGone_(std::move(onGone)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowGoneExit::~WindowGoneExit() { QCoreApplication::instance()->removeNativeEventFilter(this); }

bool WindowGoneExit::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit tells an event sent by another client.
    if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY) {
        return false;
    }
    const QWidget* window = window_();
    // The window the toolkit has now, so that one it replaced is no loss.
    if (window != nullptr && window->internalWinId() != 0 &&
        reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == window->internalWinId()) {
        onGone_();
    }
    return false;
}

}  // namespace tervane
