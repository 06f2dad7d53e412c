/*
 * A read-modify-write of RLIMIT_NOFILE that passes the hard limit back as it was read; if either
 * call fails, the old limit stands and nothing is reported.
 */
#include "OpenFileLimit.h"

#include <algorithm>

#include <sys/resource.h>

namespace tervane::linux_proc {

void raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return;
    }
    // A hard limit of 4096 gives 4096, one of 1048576 gives 32768.
    const rlim_t target =
        limit.rlim_max == RLIM_INFINITY ? kOpenFileTarget : std::min<rlim_t>(limit.rlim_max, kOpenFileTarget);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < target) {
        limit.rlim_cur = target;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace tervane::linux_proc
