#include "TervaneApplication.h"

namespace tervane {

TervaneApplication::TervaneApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Tervane"));
    setApplicationVersion(QStringLiteral(TERVANE_VERSION));
    // Lets the desktop match the window to the installed entry and its icon.
    setDesktopFileName(QStringLiteral(TERVANE_APP_ID));
}

}  // namespace tervane
