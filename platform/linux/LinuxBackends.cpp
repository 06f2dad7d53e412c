#include "platform/PlatformBackends.h"

#include "PidfdProcessControl.h"
#include "ProcSnapshotSource.h"

namespace tervane {

PlatformBackends makePlatformBackends() {
    // Room for one kept stat descriptor per process, set once as the window
    // is built.
    linux_proc::raiseOpenFileLimit();
    return {std::make_unique<linux_proc::ProcSnapshotSource>("/proc", linux_proc::keptDescriptorCap()),
            std::make_unique<linux_proc::PidfdProcessControl>(), kLinuxTaskNameRule};
}

}  // namespace tervane
