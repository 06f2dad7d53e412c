#pragma once

#include <csignal>
#include <cstdlib>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tervane::testing {

// A child process of the test. Whatever happens in the test, the child is
// killed by its own pid and reaped when this goes out of scope.
class ChildProcess {
public:
    // A child that waits until it is killed.
    static ChildProcess idle() {
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (;;) {
                ::pause();
            }
        }
        return ChildProcess(pid);
    }

    // A child that has already exited but is not reaped: its pid cannot be
    // reused, so a stale row naming it can never reach another process.
    static ChildProcess exitedZombie() {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::_exit(0);
        }
        siginfo_t info{};
        ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
        return ChildProcess(pid);
    }

    ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_), status_(other.status_) { other.pid_ = -1; }
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ~ChildProcess() {
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);
            reap();
        }
    }

    pid_t pid() const { return pid_; }
    bool started() const { return pid_ > 0; }

    // Waits for the child to end and returns its wait status.
    int reap() {
        if (status_ < 0 && pid_ > 0) {
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0) {
            }
            status_ = status;
        }
        return status_;
    }

    bool killedBySigkill() {
        const int status = reap();
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // True while the child has not ended (a zombie has ended).
    bool running() const {
        siginfo_t info{};
        info.si_pid = 0;
        return status_ < 0 &&
               ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    }

private:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    pid_t pid_;
    int status_ = -1;
};

}  // namespace tervane::testing
