/*
 * Supplies the Linux backends, with processes read from /proc.
 */
#include "platform/PlatformBackends.h"

#include "PidfdProcessControl.h"
#include "ProcSnapshotSource.h"
#include "StatDescriptorCache.h"

namespace tervane {

PlatformBackends makePlatformBackends() {
    // hiddenNameEqual is left out and so stays null, which leaves case folding to the window.
    return {std::make_unique<linux_proc::ProcSnapshotSource>("/proc", linux_proc::keptDescriptorCap()),
            std::make_unique<linux_proc::PidfdProcessControl>(), kLinuxTaskNameRule};
}

}  // namespace tervane
