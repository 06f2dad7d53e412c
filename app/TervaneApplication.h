#pragma once

#include <QApplication>

namespace tervane {

// The application object. An error that escapes an event handler or a timer
// tick is shown in the error box and the program goes on running.
class TervaneApplication final : public QApplication {
    Q_OBJECT
public:
    TervaneApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace tervane
