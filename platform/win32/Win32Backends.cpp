/*
 * Assembles the Windows backends; the name rule and comparison work on the byte form in which the
 * snapshot source stores names.
 */
#include "platform/PlatformBackends.h"

#include "ToolhelpSnapshotSource.h"
#include "WideNames.h"
#include "Win32ProcessControl.h"

namespace tervane {

PlatformBackends makePlatformBackends() {
    return {std::make_unique<win32::ToolhelpSnapshotSource>(), std::make_unique<win32::Win32ProcessControl>(),
            win32::kWin32ExecutableNameRule, &win32::wideNamesEqualIgnoringCase};
}

}  // namespace tervane
