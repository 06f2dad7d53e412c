#pragma once

#include <cerrno>
#include <csignal>
#include <functional>
#include <utility>

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tervane::testing {

// A child process of the test. Whatever way the test ends, the child is
// killed by its pid and reaped, so no test leaves a process behind; the pid
// cannot belong to anyone else while the child is still unreaped.
class ChildProcess {
public:
    ChildProcess() = default;
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    ~ChildProcess() { end(); }
    ChildProcess(ChildProcess&& other) noexcept
        : pid_(std::exchange(other.pid_, -1)), status_(other.status_), timedOut_(other.timedOut_) {}
    ChildProcess& operator=(ChildProcess&& other) noexcept {
        if (this != &other) {
            end();
            pid_ = std::exchange(other.pid_, -1);
            status_ = other.status_;
            timedOut_ = other.timedOut_;
        }
        return *this;
    }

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

    // Started and not reaped yet.
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Not ended yet (a zombie has ended).
    bool alive() const {
        siginfo_t info{};
        return running() && ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    }

    // Waits for the child to end and reaps it; its wait status.
    int wait() {
        if (pid_ > 0) {
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            pid_ = -1;
            status_ = status;
        }
        return status_;
    }

    // Waits up to ten seconds for the child to end and reaps it; a child
    // still running then is killed, and killedBySigkill() says no.
    int reap() {
        for (int waited = 0; pid_ > 0 && waited < 1000; ++waited) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                status_ = status;
                return status_;
            }
            ::usleep(10000);
        }
        if (pid_ > 0) {
            timedOut_ = true;
            end();
        }
        return status_;
    }

    // True when something other than this guard ended the child by SIGKILL.
    bool killedBySigkill() {
        const int status = reap();
        return !timedOut_ && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // Kills the child if it is still there and reaps it.
    void end() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }

private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool timedOut_ = false;
};

// Forks a child that runs `setUp`, reports that it is ready and then waits to
// be killed. `setUp` runs in the child only; it returns false when it failed.
// Returns once the child is ready; no child when it never got there.
inline ChildProcess forkWaitingChild(const std::function<bool()>& setUp) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        if (!setUp()) {
            ::_exit(1);
        }
        const char byte = 'r';
        if (::write(ready[1], &byte, 1) != 1) {
            ::_exit(1);
        }
        for (;;) {
            ::pause();
        }
    }
    ::close(ready[1]);
    ChildProcess child(pid);
    char byte = 0;
    ssize_t got = -1;
    while ((got = ::read(ready[0], &byte, 1)) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    if (pid < 0 || got != 1) {
        return {};
    }
    return child;
}

}  // namespace tervane::testing
