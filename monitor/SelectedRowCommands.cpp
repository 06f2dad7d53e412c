#include "SelectedRowCommands.h"

#include "ProcessIdText.h"

namespace tervane {

void terminateChosenProcesses(const ChosenProcesses& chosen, ProcessControl& control) {
    for (const ChosenProcess& each : chosen.processes()) {
        if (!isSignallableProcessId(each.process.processId) || !each.process.startTime) {
            continue;
        }
        const ProcessHandle handle = control.openForTermination(each.process);
        if (handle == kNoProcessHandle) {
            continue;
        }
        control.terminate(handle, kTerminatedExitCode);
        control.release(handle);
    }
}

void hideChosenNames(const ChosenProcesses& chosen, HiddenNameList& hiddenNames) {
    for (const ChosenProcess& each : chosen.processes()) {
        hiddenNames.add(each.name);
    }
}

}  // namespace tervane
