#pragma once

#include <QPoint>
#include <QRect>

#include <memory>
#include <set>

namespace tervane::testing {

// The user's hand on the X server's own pointer and keyboard: every event
// goes through XTest, so the server, the window manager and the toolkit
// each see it as they would a real one, with real time between events.
// Positions are the root window's pixels. Between events the caller's
// event loop runs, so the toolkit handles each as it comes.
class XTestInput {
public:
    XTestInput();
    ~XTestInput();
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    // The display is reachable and has XTest.
    bool available() const;

    void moveTo(QPoint root);
    // Button 1 is the left, 3 the right.
    void press(unsigned button);
    void release(unsigned button);
    void click(QPoint root, unsigned button);
    // One stroke of the key with this keysym.
    void tapKey(unsigned long keysym);
    // Lets go of every button still held, as after a test that stopped
    // halfway through a gesture.
    void releaseAll();

    // Where the X server puts `window`'s top-left pixel on the root window.
    QPoint originOf(unsigned long window) const;

    // A plain window of the test's own over `area` (root pixels), shown and
    // taking presses, that the toolkit knows nothing of; 0 when the server
    // did not show it.
    unsigned long openWindow(QRect area);
    void closeWindow(unsigned long window);

    // How long the caller's event loop runs after each event.
    static constexpr int kStepMs = 30;

private:
    void sent();

    struct Connection;
    std::unique_ptr<Connection> connection_;
    std::set<unsigned> held_;
};

}  // namespace tervane::testing
