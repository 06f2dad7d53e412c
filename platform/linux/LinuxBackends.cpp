#include "platform/PlatformBackends.h"

#include "PidfdProcessControl.h"
#include "ProcSnapshotSource.h"

namespace tervane {

PlatformBackends makePlatformBackends() {
    return {std::make_unique<linux_proc::ProcSnapshotSource>("/proc"),
            std::make_unique<linux_proc::PidfdProcessControl>(), kLinuxExecutableNameRule};
}

}  // namespace tervane
