/*
 * Plays pointer and keyboard input into the X server over an Xlib connection of its own, apart
 * from the toolkit's. Each fake event is followed by sent(), which waits for the server and then
 * runs the Qt event loop for a moment. The buttons pressed are remembered in held_, so that
 * releaseAll() and the destructor can let go of them. The input and window methods use the display
 * unchecked: available() has to be true before they are called.
 */
#include "XTestInput.h"

#include <QTest>

// Xlib's macros (None, Bool, KeyPress, ...) clash with Qt's names: it comes
// after every Qt header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace tervane::testing {

// Defined here so that the header needs no Xlib include and its macros stay out of the tests.
struct XTestInput::Connection {
    Display* display = nullptr;
    bool hasXTest = false;
};

XTestInput::XTestInput() : connection_(std::make_unique<Connection>()) {
    // A null name takes the display from the DISPLAY variable; failure leaves a null pointer,
    // which available() reports.
    connection_->display = XOpenDisplay(nullptr);
    if (connection_->display != nullptr) {
        int eventBase = 0;
        int errorBase = 0;
        int major = 0;
        int minor = 0;
        connection_->hasXTest = XTestQueryExtension(connection_->display, &eventBase, &errorBase, &major, &minor) != 0;
    }
}

XTestInput::~XTestInput() {
    if (connection_->display != nullptr) {
        // The releases travel over the connection, so they come before it is closed.
        releaseAll();
        XCloseDisplay(connection_->display);
    }
}

bool XTestInput::available() const { return connection_->display != nullptr && connection_->hasXTest; }

// The server has taken the event before the toolkit is given time for it.
void XTestInput::sent() {
    // False keeps the events waiting on this connection instead of discarding them.
    XSync(connection_->display, False);
    QTest::qWait(kStepMs);
}

void XTestInput::moveTo(QPoint root) {
    // Screen -1 stands for the screen the pointer is on.
    XTestFakeMotionEvent(connection_->display, -1, root.x(), root.y(), CurrentTime);
    sent();
}

void XTestInput::press(unsigned button) {
    XTestFakeButtonEvent(connection_->display, button, True, CurrentTime);
    // Noted before sent() runs the event loop; as a set, it holds a button once however often it
    // is pressed.
    held_.insert(button);
    sent();
}

void XTestInput::release(unsigned button) {
    XTestFakeButtonEvent(connection_->display, button, False, CurrentTime);
    held_.erase(button);
    sent();
}

void XTestInput::click(QPoint root, unsigned button) {
    moveTo(root);
    press(button);
    release(button);
}

void XTestInput::tapKey(unsigned long keysym) {
    // XTest takes key codes, so the keysym goes through the server's current keyboard map. No
    // modifier is pressed with it: a keysym that needs Shift gives the plain key.
    const KeyCode key = XKeysymToKeycode(connection_->display, keysym);
    XTestFakeKeyEvent(connection_->display, key, True, CurrentTime);
    sent();
    XTestFakeKeyEvent(connection_->display, key, False, CurrentTime);
    sent();
}

void XTestInput::releaseAll() {
    // release() erases the button from the set, which ends the loop; an iterator kept across the
    // call would be left dangling.
    while (!held_.empty()) {
        release(*held_.begin());
    }
}

QPoint XTestInput::originOf(unsigned long window) const {
    Display* display = connection_->display;
    int x = 0;
    int y = 0;
    Window child = 0;
    // Translates the window's own (0, 0) to root coordinates; a result of 0 means the window is on
    // another screen than that root.
    if (XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child) == 0) {
        return {-1, -1};
    }
    return {x, y};
}

unsigned long XTestInput::openWindow(QRect area) {
    Display* display = connection_->display;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), area.x(), area.y(),
                                              static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()),
                                              0, 0, WhitePixel(display, DefaultScreen(display)));
    // The window manager keeps the place asked for.
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = area.x();
    hints.y = area.y();
    hints.width = area.width();
    hints.height = area.height();
    XSetWMNormalHints(display, window, &hints);
    // Selecting the button events makes the presses stop at this window instead of passing on to
    // its parent.
    XSelectInput(display, window, ButtonPressMask | ButtonReleaseMask);
    XMapRaised(display, window);
    XSync(display, False);
    // A window manager may map the window later than the request, so XSync alone proves nothing.
    // IsViewable also requires every ancestor, such as a frame, to be mapped.
    const bool shown = QTest::qWaitFor(
        [display, window] {
            XWindowAttributes attributes{};
            return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
        },
        5000);
    if (!shown) {
        // The caller gets 0 and has nothing to close, so the window is destroyed here.
        closeWindow(window);
        return 0;
    }
    return window;
}

void XTestInput::closeWindow(unsigned long window) {
    XDestroyWindow(connection_->display, window);
    XSync(connection_->display, False);
}

}  // namespace tervane::testing
