#pragma once

#include <cerrno>
#include <csignal>
#include <functional>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tervane::testing {

// Exit code of a body that could not be set up where it runs.
inline constexpr int kCannotSetUp = 77;

// Runs `body` as the first process of a pid namespace of its own, so that
// every pid it can name is its own or its children's, and returns its exit
// code. With `ownProc`, /proc is mounted afresh for the namespace (in a
// private mount namespace); without, the body sees the /proc it was started
// with, whose pids belong to the outer namespace. kCannotSetUp where the
// namespaces cannot be made (they need CAP_SYS_ADMIN).
inline int runInOwnPidNamespace(bool ownProc, const std::function<int()>& body) {
    const pid_t outer = ::fork();
    if (outer == 0) {
        // Should the test runner kill the test, nothing it started lives on.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0) {
            ::_exit(kCannotSetUp);
        }
        const pid_t first = ::fork();
        if (first == 0) {
            // The body's children die with it: it is the namespace's init.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (ownProc && (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                            ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)) {
                ::_exit(kCannotSetUp);
            }
            ::_exit(body());
        }
        int status = 0;
        while (first > 0 && ::waitpid(first, &status, 0) < 0 && errno == EINTR) {
        }
        ::_exit(first > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    }
    int status = 0;
    while (outer > 0 && ::waitpid(outer, &status, 0) < 0 && errno == EINTR) {
    }
    return outer > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace tervane::testing
