#include "DisplayLoss.h"
#include "PlatformChoice.h"
#include "StartUp.h"
#include "TervaneApplication.h"
#include "Unit1.h"
#include "platform/linux/OpenFileLimit.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Without a display the toolkit would abort with a dump; say it plainly.
bool displayAvailable() {
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
    if (!displayAvailable()) {
        std::fputs("tervane: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)\n", stderr);
        return 0;
    }
    // Room for one kept /proc/PID/stat descriptor per process; the backends
    // take their share of the limit as the window is built. The limit is the
    // whole process's, so the program sets it here, once, and code that
    // tests also run leaves it alone.
    tervane::linux_proc::raiseOpenFileLimit();
    tervane::preferX11Platform(argc, argv);
    tervane::holdToolkitMessagesWhileConnecting();
    tervane::TervaneApplication application(argc, argv);
    tervane::passOnToolkitMessages();
    const tervane::DisplayLossExit displayLossExit;
    return tervane::runMainWindow([] { return new TForm1(nullptr); });
}
