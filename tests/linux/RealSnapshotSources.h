#pragma once

#include "monitor/ProcessSnapshotSource.h"
#include "platform/PlatformBackends.h"
#include "platform/linux/ProcSnapshotSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace tervane::testing {

// A way to read the real /proc: a plain source as tests build it, and the
// source the program itself is given, set up for long runs.
struct RealSnapshotSource {
    const char* what;
    std::unique_ptr<ProcessSnapshotSource> (*make)();
};

inline void PrintTo(const RealSnapshotSource& source, std::ostream* out) { *out << source.what; }

inline auto realSnapshotSources() {
    return ::testing::Values(
        RealSnapshotSource{"a plain source over /proc",
                           []() -> std::unique_ptr<ProcessSnapshotSource> {
                               return std::make_unique<linux_proc::ProcSnapshotSource>("/proc");
                           }},
        RealSnapshotSource{"the program's own source", [] { return makePlatformBackends().snapshotSource; }});
}

}  // namespace tervane::testing
