// The floor that keeps its descriptors, run at the program's own pace: a
// pass over /proc every 700 ms, so that it meets the same caches, the same
// process churn and the same machine load as the program measured beside it.
//   kept_floor_paced SECONDS
// One warm pass opens every descriptor, as the program's first tick does;
// then it prints "PACED passes=N cpu_ns=T per_pass_ms=M processes=P" for the
// passes of the next SECONDS.

#include "ProcFloor.h"
#include "platform/linux/OpenFileLimit.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

std::int64_t nanoseconds(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SECONDS\n", argv[0]);
        return 2;
    }
    constexpr std::int64_t kIntervalNs = 700'000'000;
    const std::int64_t passes = std::atoll(argv[1]) * 1'000'000'000 / kIntervalNs;
    tervane::linux_proc::raiseOpenFileLimit();
    tervane::bench::KeptFloor floor;
    tervane::bench::FloorEntry last;
    std::size_t processes = floor.pass(last);

    const std::int64_t cpuBefore = nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
    std::int64_t due = nanoseconds(CLOCK_MONOTONIC);
    for (std::int64_t pass = 0; pass < passes; ++pass) {
        due += kIntervalNs;
        const timespec at{static_cast<time_t>(due / 1'000'000'000), static_cast<long>(due % 1'000'000'000)};
        while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) {
        }
        processes = floor.pass(last);
    }
    const std::int64_t cpu = nanoseconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore;
    std::printf("PACED passes=%lld cpu_ns=%lld per_pass_ms=%.3f processes=%zu\n", static_cast<long long>(passes),
                static_cast<long long>(cpu),
                passes > 0 ? static_cast<double>(cpu) / 1e6 / static_cast<double>(passes) : 0.0, processes);
    return 0;
}
