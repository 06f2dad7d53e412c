/*
 * Carries out the commands on selected rows, working from the recorded processes and names rather
 * than from the grid's text.
 */
#include "SelectedRowCommands.h"

#include "ProcessIdText.h"

namespace tervane {

void terminateProcesses(const std::vector<ListedProcess>& targets, ProcessControl& control) {
    for (const ListedProcess& target : targets) {
        // Without a start time a later process under the same identifier could not be told apart,
        // so no open is tried.
        if (!isSignallableProcessId(target.process.processId) || !target.process.startTime) {
            continue;
        }
        const ProcessHandle handle = control.openForTermination(target.process);
        if (handle == kNoProcessHandle) {
            continue;
        }
        control.terminate(handle, kTerminatedExitCode);
        control.release(handle);
    }
}

void hideNames(const std::vector<ListedProcess>& targets, HiddenNameList& hiddenNames) {
    for (const ListedProcess& target : targets) {
        // Targets that share a name each add an entry.
        hiddenNames.add(target.name);
    }
}

}  // namespace tervane
