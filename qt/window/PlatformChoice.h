#pragma once

#include <string>

namespace tervane {

// Which of Qt's platforms the program asks for, from what the session offers.
struct SessionPlatforms {
    // QT_QPA_PLATFORM, or null when unset.
    const char* chosenPlatform = nullptr;
    // True when the command line holds -platform.
    bool platformArgument = false;
    // DISPLAY, or null when unset.
    const char* xDisplay = nullptr;
};

// A Wayland client can neither place its window nor keep it above others,
// so where an X display is set (Xwayland beside a Wayland compositor) the
// program runs through it, falling back to Wayland when it cannot be
// reached. Empty where the user chose a platform, or where there is no X
// display: Qt's own choice then stands.
std::string preferredQtPlatform(const SessionPlatforms& session);

// Asks Qt for the preferred platform of this process's session, through
// QT_QPA_PLATFORM. Runs before the application object is made.
void preferX11Platform(int argc, char** argv);

}  // namespace tervane
