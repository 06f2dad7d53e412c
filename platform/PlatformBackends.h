#pragma once

#include "monitor/ExecutableNameRule.h"
#include "monitor/HiddenNameList.h"
#include "monitor/ProcessControl.h"
#include "monitor/ProcessSnapshotSource.h"

#include <memory>

namespace tervane {

// What the window needs of the operating system. The build links exactly
// one implementation of makePlatformBackends().
struct PlatformBackends {
    std::unique_ptr<ProcessSnapshotSource> snapshotSource;
    std::unique_ptr<ProcessControl> processControl;
    ExecutableNameRule nameRule;
    // The platform's own comparison for the hide list; null where the window
    // folds case itself.
    NameEqualFunction hiddenNameEqual = nullptr;
};

PlatformBackends makePlatformBackends();

}  // namespace tervane
