#include "DisplayLoss.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace tervane {
namespace {

QtMessageHandler toolkitHandler = nullptr;
bool displayLossExitArmed = false;

// While connecting, stderr goes into a pipe: the display libraries write
// there themselves too (an X server's refusal), not only through the
// toolkit's messages.
int realStderr = -1;
int heldRead = -1;

void holdStderr() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    std::fflush(stderr);
    realStderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (realStderr < 0 || ::dup2(ends[1], STDERR_FILENO) < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    ::close(ends[1]);
    heldRead = ends[0];
}

// Puts stderr back; `keepHeld` passes on what was written meanwhile.
void releaseStderr(bool keepHeld) {
    if (heldRead < 0) {
        return;
    }
    std::fflush(stderr);
    ::dup2(realStderr, STDERR_FILENO);
    ::close(realStderr);
    char bytes[4096];
    ssize_t count;
    while ((count = ::read(heldRead, bytes, sizeof bytes)) > 0) {
        if (keepHeld) {
            [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, bytes, static_cast<size_t>(count));
        }
    }
    ::close(heldRead);
    heldRead = realStderr = -1;
}

QByteArray displaysNamed() {
    QByteArray names;
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            names += (names.isEmpty() ? "" : ", ") + QByteArray(variable) + '=' + value;
        }
    }
    return names;
}

[[noreturn]] void endWithOneLine(const QByteArray& line) {
    releaseStderr(false);
    std::fprintf(stderr, "tervane: %s\n", line.constData());
    std::fflush(stderr);
    std::_Exit(0);
}

void whileConnecting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        endWithOneLine("cannot open the display (" + displaysNamed() + ")");
    }
    toolkitHandler(type, context, text);
}

void whileRunning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        endWithOneLine(text.section(QLatin1Char('\n'), 0, 0).toLocal8Bit());
    }
    toolkitHandler(type, context, text);
    // The Wayland client calls _exit(1) right after this warning, which no
    // exit handler sees: end first, with exit code 0.
    if (type == QtWarningMsg && text.startsWith(QLatin1String("The Wayland connection"))) {
        std::fflush(stderr);
        std::_Exit(0);
    }
}

// Runs when something calls exit(): main's own return has disarmed it.
void endAfterDisplayLoss() {
    if (displayLossExitArmed) {
        std::fflush(stderr);
        std::_Exit(0);
    }
}

}  // namespace

void holdToolkitMessagesWhileConnecting() {
    holdStderr();
    toolkitHandler = qInstallMessageHandler(&whileConnecting);
}

void passOnToolkitMessages() {
    const QtMessageHandler previous = qInstallMessageHandler(&whileRunning);
    if (toolkitHandler == nullptr) {
        toolkitHandler = previous;
    }
    releaseStderr(true);
}

DisplayLossExit::DisplayLossExit() {
    static const bool registered = std::atexit(&endAfterDisplayLoss) == 0;
    displayLossExitArmed = registered;
}

DisplayLossExit::~DisplayLossExit() { displayLossExitArmed = false; }

}  // namespace tervane
