#include "PlatformChoice.h"

#include <cstdlib>
#include <string_view>

namespace tervane {
namespace {

bool isSet(const char* value) { return value != nullptr && *value != '\0'; }

bool namesPlatformArgument(std::string_view argument) {
    // Qt takes its options with one dash or two, and "-platform=NAME" too.
    if (argument.starts_with("--")) {
        argument.remove_prefix(1);
    }
    return argument == "-platform" || argument.starts_with("-platform=");
}

}  // namespace

std::string preferredQtPlatform(const SessionPlatforms& session) {
    if (isSet(session.chosenPlatform) || session.platformArgument || !isSet(session.xDisplay)) {
        return {};
    }
    // Qt tries the platforms in turn: X first, Wayland where X is unreachable.
    return "xcb;wayland";
}

void preferX11Platform(int argc, char** argv) {
    SessionPlatforms session;
    session.chosenPlatform = std::getenv("QT_QPA_PLATFORM");
    session.xDisplay = std::getenv("DISPLAY");
    for (int i = 1; i < argc; ++i) {
        session.platformArgument = session.platformArgument || namesPlatformArgument(argv[i]);
    }
    const std::string platform = preferredQtPlatform(session);
    if (!platform.empty()) {
        ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    }
}

}  // namespace tervane
