#pragma once

#include "ErrorBox.h"

#include <QString>

#include <concepts>
#include <exception>
#include <utility>

namespace tervane {

// An event handler that shows an error escaping it in the error box right
// there, and the program goes on. No exception may unwind into the toolkit's
// event loop: it does not support them. Anything that is not an error of the
// standard library's kind ends the program (noexcept).
template <typename Handler>
class GuardedHandler {
public:
    explicit GuardedHandler(Handler handler) : handler_(std::move(handler)) {}

    // Constrained, so that a signal passes only the arguments the handler takes.
    template <typename... Args>
    requires std::invocable<const Handler&, Args...>
    void operator()(Args&&... args) const noexcept {
        try {
            handler_(std::forward<Args>(args)...);
        } catch (const std::exception& error) {
            showErrorBox(QString::fromLocal8Bit(error.what()));
        }
    }

private:
    Handler handler_;
};

template <typename Handler>
GuardedHandler<Handler> guarded(Handler handler) {
    return GuardedHandler<Handler>(std::move(handler));
}

}  // namespace tervane
