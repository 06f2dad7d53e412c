#pragma once

namespace tervane {

// Where no window can be shown the program says so in one line on stderr
// and ends with exit code 0, not with the toolkit's abort.

// Holds stderr back while the application object connects to the display.
// When no display can be used the toolkit ends the program with a fatal
// message after several lines of its own and of the display libraries: only
// one line is printed instead, and the exit code is 0.
void holdToolkitMessagesWhileConnecting();

// The display is connected: what was held back is passed on, and later
// messages go straight through. A fatal message from now on still ends the
// program with one line and exit code 0, never a dump.
void passOnToolkitMessages();

// While one lives, an exit() from inside the toolkit (the X server went
// away, and the toolkit has said so) ends the program with exit code 0. The
// Wayland compositor going away is caught by its message instead.
class DisplayLossExit {
public:
    DisplayLossExit();
    ~DisplayLossExit();
    DisplayLossExit(const DisplayLossExit&) = delete;
    DisplayLossExit& operator=(const DisplayLossExit&) = delete;
};

}  // namespace tervane
