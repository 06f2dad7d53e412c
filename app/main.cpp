/*
 * Stops early without a display, otherwise sets up the toolkit around the application object and
 * runs the main window.
 */
#include "DisplayLoss.h"
#include "PlatformChoice.h"
#include "StartUp.h"
#include "TervaneApplication.h"
#include "Unit1.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Without a display the toolkit would abort with a dump; say it plainly.
// Windows always has its desktop.
bool displayAvailable() {
#ifdef _WIN32
    return true;
#else
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    // QT_QPA_PLATFORM alone is enough, since a platform such as offscreen needs no display.
    return isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (!displayAvailable()) {
        std::fputs("tervane: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)\n", stderr);
        return 0;
    }
    // Comes before the application object, whose constructor loads the platform plugin.
    tervane::preferX11Platform(argc, argv);
    tervane::holdToolkitMessagesWhileConnecting();
    tervane::TervaneApplication application(argc, argv);
    tervane::passOnToolkitMessages();
    // Named, so it lasts until main returns and is destroyed before the application.
    const tervane::DisplayLossExit displayLossExit;
    return tervane::runMainWindow([] { return new TForm1(nullptr); });
}
