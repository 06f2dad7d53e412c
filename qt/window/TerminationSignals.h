#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace tervane {

// Turns SIGTERM, SIGINT and SIGHUP (a session ending, Ctrl+C in the terminal
// that started the program) into a call of `onSignal` from the event loop,
// rather than an end by signal. One instance at a time; the signals get their
// default handling back when it goes.
class TerminationSignals final : public QObject {
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals() override;

private:
    void drain();

    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tervane
