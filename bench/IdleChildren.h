#pragma once

// Idle processes of the benchmark's own, to run the refresh against a
// crowded /proc. A small spawner, forked before anything else starts,
// forks them on request; each waits in pause() under the task name
// "bench-idle" and ends on its own after `lifetimeSeconds` (alarm) or when
// the spawner dies (PR_SET_PDEATHSIG), and the spawner dies with the
// benchmark. Ending them is done by pid: kill and waitpid of each child,
// which stays unreaped until then, so its pid can name no other process.

#include "WholeTransfers.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <deque>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tervane::bench {

class IdleChildren {
public:
    // Forks the spawner. Call before any thread starts.
    explicit IdleChildren(unsigned lifetimeSeconds = 300) {
        int commands[2];
        int replies[2];
        if (::pipe2(commands, O_CLOEXEC) != 0) {
            return;
        }
        if (::pipe2(replies, O_CLOEXEC) != 0) {
            ::close(commands[0]);
            ::close(commands[1]);
            return;
        }
        const pid_t parent = ::getpid();
        spawner_ = ::fork();
        if (spawner_ == 0) {
            ::close(commands[1]);
            ::close(replies[0]);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) {
                ::_exit(0);
            }
            serve(commands[0], replies[1], lifetimeSeconds);
        }
        ::close(commands[0]);
        ::close(replies[1]);
        commands_ = commands[1];
        replies_ = replies[0];
        if (spawner_ < 0) {
            ::close(commands_);
            ::close(replies_);
            commands_ = replies_ = -1;
        }
    }

    ~IdleChildren() {
        if (spawner_ <= 0) {
            return;
        }
        // End of input: the spawner ends every child, then itself.
        ::close(commands_);
        ::close(replies_);
        int status = 0;
        while (::waitpid(spawner_, &status, 0) < 0 && errno == EINTR) {
        }
    }

    IdleChildren(const IdleChildren&) = delete;
    IdleChildren& operator=(const IdleChildren&) = delete;

    // Starts or ends children (the oldest first) until `count` run, each
    // under its own name by then; the number running, -1 when the spawner
    // cannot be reached.
    int resize(int count) {
        const std::int32_t wanted = std::max(count, 0);
        std::int32_t running = -1;
        if (commands_ < 0 || !::tervane::testing::writeWhole(commands_, &wanted, sizeof wanted) ||
            !::tervane::testing::readWhole(replies_, &running, sizeof running)) {
            return -1;
        }
        return running;
    }

private:
    [[noreturn]] static void idle(pid_t spawner, int ready, unsigned lifetimeSeconds) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != spawner) {
            ::_exit(0);
        }
        ::prctl(PR_SET_NAME, "bench-idle", 0, 0, 0);
        ::alarm(lifetimeSeconds);
        const char byte = 'r';
        if (::write(ready, &byte, 1) != 1) {
            ::_exit(1);
        }
        ::close(ready);
        for (;;) {
            ::pause();
        }
    }

    static void endChild(pid_t child) {
        ::kill(child, SIGKILL);
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }

    [[noreturn]] static void serve(int commands, int replies, unsigned lifetimeSeconds) {
        std::deque<pid_t> children;
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) {
            ::_exit(1);
        }
        const pid_t self = ::getpid();
        std::int32_t wanted = 0;
        while (::tervane::testing::readWhole(commands, &wanted, sizeof wanted)) {
            std::size_t started = 0;
            while (children.size() < static_cast<std::size_t>(wanted)) {
                const pid_t child = ::fork();
                if (child == 0) {
                    ::close(commands);
                    ::close(replies);
                    ::close(ready[0]);
                    idle(self, ready[1], lifetimeSeconds);
                }
                if (child < 0) {
                    break;
                }
                children.push_back(child);
                ++started;
            }
            // Every new child has named itself before the answer goes back.
            for (char byte = 0; started > 0 && ::tervane::testing::readWhole(ready[0], &byte, 1); --started) {
            }
            while (children.size() > static_cast<std::size_t>(wanted)) {
                endChild(children.front());
                children.pop_front();
            }
            const auto running = static_cast<std::int32_t>(children.size());
            if (!::tervane::testing::writeWhole(replies, &running, sizeof running)) {
                break;
            }
        }
        for (const pid_t child : children) {
            ::kill(child, SIGKILL);
        }
        for (const pid_t child : children) {
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        ::_exit(0);
    }

    pid_t spawner_ = -1;
    int commands_ = -1;
    int replies_ = -1;
};

}  // namespace tervane::bench
