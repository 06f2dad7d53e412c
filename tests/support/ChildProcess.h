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

    ChildProcess(ChildProcess&& other) noexcept
        : pid_(other.pid_), status_(other.status_), timedOut_(other.timedOut_) {
        other.pid_ = -1;
    }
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

    // Waits up to ten seconds for the child to end and returns its wait
    // status; a child still running then is killed, and 0 (a normal exit
    // with code 0) is never what a kill returns.
    int reap() {
        if (status_ >= 0 || pid_ <= 0) {
            return status_;
        }
        int status = 0;
        for (int waited = 0; waited < 1000; ++waited) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = status;
                return status_;
            }
            ::usleep(10000);
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        status_ = status;
        timedOut_ = true;
        return status_;
    }

    // True when something other than this guard ended the child by SIGKILL.
    bool killedBySigkill() {
        const int status = reap();
        return !timedOut_ && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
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
    bool timedOut_ = false;
};

}  // namespace tervane::testing
