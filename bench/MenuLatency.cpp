// How long a window takes to answer the user: a right click at a point of
// the screen, as the X server gets it from a real mouse (XTest), then the
// time until a menu window (override-redirect, as every toolkit maps its
// pop-up menus) is mapped; Escape closes it again. The clicks come at random
// moments, so they fall at every phase of a program's refresh.
//   menu_latency X Y CLICKS [SEED]
// Prints one line per click, "click N ms", then
//   LATENCY clicks=N median_ms=M p90_ms=P max_ms=X
// Exits non-zero when a menu does not open within 10 s. It never chooses an
// item: the only keys it types are Escape.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kGiveUp = std::chrono::seconds(10);
constexpr int kRefreshIntervalMs = 700;

// The next map of an override-redirect child of the root (or the unmap of
// `window`), by `deadline`: the window, or nothing.
std::optional<Window> nextPopUp(Display* display, int type, Clock::time_point deadline, Window window = None) {
    while (Clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (type == MapNotify && event.type == MapNotify && event.xmap.override_redirect) {
                return event.xmap.window;
            }
            if (type == UnmapNotify && event.type == UnmapNotify && event.xunmap.window == window) {
                return event.xunmap.window;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        ::poll(&connection, 1, static_cast<int>(std::max<long long>(1, std::min<long long>(left.count(), 50))));
    }
    return std::nullopt;
}

void tapKey(Display* display, KeySym key) {
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s X Y CLICKS [SEED]\n", argv[0]);
        return 2;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const int clicks = std::atoi(argv[3]);
    std::mt19937 random(argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : std::random_device{}());
    std::uniform_int_distribution<int> pauseMs(0, kRefreshIntervalMs);

    Display* display = XOpenDisplay(nullptr);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (display == nullptr || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "no X server with XTest on DISPLAY\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XSync(display, False);

    std::vector<double> latencies;
    for (int click = 1; click <= clicks; ++click) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(random)));
        // What arrived meanwhile (a tooltip, say) is not this click's menu.
        XSync(display, True);
        const auto pressed = Clock::now();
        XTestFakeButtonEvent(display, 3, True, CurrentTime);
        XTestFakeButtonEvent(display, 3, False, CurrentTime);
        XFlush(display);
        const auto menu = nextPopUp(display, MapNotify, pressed + kGiveUp);
        const auto mapped = Clock::now();
        if (!menu) {
            std::fprintf(stderr, "click %d: no menu within 10 s\n", click);
            XCloseDisplay(display);
            return 1;
        }
        const double ms = std::chrono::duration<double, std::milli>(mapped - pressed).count();
        latencies.push_back(ms);
        std::printf("click %d %.2f\n", click, ms);
        std::fflush(stdout);
        tapKey(display, XK_Escape);
        if (!nextPopUp(display, UnmapNotify, Clock::now() + kGiveUp, *menu)) {
            std::fprintf(stderr, "click %d: the menu did not close\n", click);
            XCloseDisplay(display);
            return 1;
        }
    }
    XCloseDisplay(display);
    std::printf("LATENCY clicks=%zu median_ms=%.2f p90_ms=%.2f max_ms=%.2f\n", latencies.size(),
                percentile(latencies, 0.5), percentile(latencies, 0.9),
                *std::max_element(latencies.begin(), latencies.end()));
    return 0;
}
