#include "DesktopCentring.h"

#include "controller/CentredTopLeft.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tervane {

namespace {

// The whole virtual desktop, over all monitors.
QRect virtualDesktop(const QScreen* screen) {
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->virtualGeometry() : QRect();
}

}  // namespace

QPoint centredTopLeft(const QRect& desktop, const QSize& frame) {
    const ScreenPoint topLeft = centredTopLeft({desktop.left(), desktop.top(), desktop.width(), desktop.height()},
                                               frame.width(), frame.height());
    return {topLeft.x, topLeft.y};
}

DesktopCentring::DesktopCentring(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
}

bool DesktopCentring::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        if (event->type() == QEvent::Show && stage_ == Stage::NotShown) {
            centreAtFirstShow();
        } else if (event->type() == QEvent::Hide && stage_ == Stage::AwaitingFrame) {
            settle();
        }
    } else if (watched == native_ && stage_ == Stage::AwaitingFrame) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            recentreIfTheFrameChanged(false);
            break;
        case QEvent::Expose:
            recentreIfTheFrameChanged(native_->isExposed());
            break;
        default:
            break;
        }
    }
    return false;
}

// The native window exists by now but is not mapped yet, so the window
// manager sees it first where it belongs.
void DesktopCentring::centreAtFirstShow() {
    const QRect desktop = virtualDesktop(window_.screen());
    if (desktop.isEmpty()) {
        settle();
        return;
    }
    window_.move(centredTopLeft(desktop, window_.frameGeometry().size()));
    native_ = window_.windowHandle();
    if (native_ == nullptr) {
        settle();
        return;
    }
    margins_ = native_->frameMargins();
    stage_ = Stage::AwaitingFrame;
    native_->installEventFilter(this);
}

// Reads the native window itself: the widget learns of a new frame only
// after these events, and not at all when its client area stays put. The
// window manager has framed the window by the time it is first exposed;
// from then on, only the user moves it.
void DesktopCentring::recentreIfTheFrameChanged(bool exposed) {
    // A frame the window manager is still building can read as smaller
    // than the window; such a frame is passed over.
    const QMargins margins = native_->frameMargins();
    const bool surrounds = margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 && margins.bottom() >= 0;
    if (surrounds && margins != margins_) {
        native_->setFramePosition(centredTopLeft(virtualDesktop(native_->screen()), native_->frameGeometry().size()));
        settle();
    } else if (exposed) {
        settle();
    }
}

void DesktopCentring::settle() {
    stage_ = Stage::Settled;
    if (native_ != nullptr) {
        native_->removeEventFilter(this);
        native_ = nullptr;
    }
}

}  // namespace tervane
