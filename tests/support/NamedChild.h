#pragma once

#include "ChildProcess.h"

#include <string>

#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace tervane::testing {

// A waiting child under the task name `taskName`, with `extraThreads`
// threads besides its main one.
inline ChildProcess forkNamedChild(const std::string& taskName, int extraThreads = 0) {
    return forkWaitingChild([extraThreads, &taskName] {
        for (int i = 0; i < extraThreads; ++i) {
            pthread_t thread;
            const auto waitForever = [](void*) -> void* {
                for (;;) {
                    ::pause();
                }
            };
            if (::pthread_create(&thread, nullptr, waitForever, nullptr) != 0) {
                return false;
            }
        }
        return ::prctl(PR_SET_NAME, taskName.c_str(), 0, 0, 0) == 0;
    });
}

}  // namespace tervane::testing
