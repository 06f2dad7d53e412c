#include "SelectedRowCommands.h"

#include "ProcessIdText.h"

namespace tervane {

void terminateSelectedProcesses(const ProcessTableGrid& grid, ProcessControl& control) {
    const RowSelection selection = grid.selection();
    for (int row = selection.top; row <= selection.bottom; ++row) {
        const std::uint32_t processId = parseProcessIdText(grid.cell(kColumnId, row));
        if (!isSignallableProcessId(processId)) {
            continue;
        }
        const ProcessHandle handle = control.openForTermination(processId);
        if (handle == kNoProcessHandle) {
            continue;
        }
        control.terminate(handle, kTerminatedExitCode);
        control.release(handle);
    }
}

void hideSelectedNames(const ProcessTableGrid& grid, HiddenNameList& hiddenNames) {
    const RowSelection selection = grid.selection();
    for (int row = selection.top; row <= selection.bottom; ++row) {
        hiddenNames.add(grid.cell(kColumnProgram, row));
    }
}

}  // namespace tervane
