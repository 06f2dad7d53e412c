#include "TervaneApplication.h"

#include "ErrorBox.h"

#include <exception>

namespace tervane {

TervaneApplication::TervaneApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Tervane"));
    setApplicationVersion(QStringLiteral(TERVANE_VERSION));
    // Lets the desktop match the window to the installed entry and its icon.
    setDesktopFileName(QStringLiteral(TERVANE_APP_ID));
}

bool TervaneApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

}  // namespace tervane
