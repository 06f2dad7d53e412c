#include "platform/PlatformBackends.h"

#include "AnsiTextRules.h"
#include "ToolhelpSnapshotSource.h"
#include "Win32ProcessControl.h"

namespace tervane {

PlatformBackends makePlatformBackends() {
    return {std::make_unique<win32::ToolhelpSnapshotSource>(), std::make_unique<win32::Win32ProcessControl>(),
            win32::kWin32ExecutableNameRule, &win32::ansiNamesEqualIgnoringCase};
}

}  // namespace tervane
