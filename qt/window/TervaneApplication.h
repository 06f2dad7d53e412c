#pragma once

#include <QApplication>

namespace tervane {

// The application object. Errors never reach it: each handler shows its
// own in the error box before control returns to the event loop.
class TervaneApplication final : public QApplication {
    Q_OBJECT
public:
    TervaneApplication(int& argc, char** argv);
};

}  // namespace tervane
