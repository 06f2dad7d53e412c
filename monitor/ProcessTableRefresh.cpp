#include "ProcessTableRefresh.h"

#include "NumberText.h"

namespace tervane {

void refreshProcessTable(ProcessSnapshotSource& source, ProcessTableGrid& grid, ListedProcesses& listed,
                         const HiddenNameList& hiddenNames, const ExecutableNameRule& nameRule,
                         WalkedSnapshot& walked) {
    if (!walked.take(source)) {
        return;
    }
    // Rows the table needs so far, header included.
    int neededRows = 1;
    for (const ProcessEntry& entry : walked.entries()) {
        const std::string_view name = removeDirectory(entry.exeFile, nameRule);
        if (hiddenNames.indexOf(name) >= 0) {
            continue;
        }
        ++neededRows;
        const int row = neededRows - 1;
        if (grid.rowCount() < neededRows) {
            grid.setRowCount(neededRows);
        }
        // A row left half-written by an error names no process.
        listed.forgetRow(row);
        grid.setCell(kColumnId, row, NumberText(entry.processId).view());
        grid.setCell(kColumnParent, row, NumberText(entry.parentProcessId).view());
        grid.setCell(kColumnProgram, row, name);
        grid.setCell(kColumnThreads, row, NumberText(entry.threadCount).view());
        listed.setRow(row, {entry.processId, entry.startTime, entry.listedAt}, name);
    }
    if (neededRows > 1) {
        grid.setRowCount(neededRows);
        listed.cut(neededRows);
        return;
    }
    listed.cut(1);
    for (int column = kColumnId; column < kColumnCount; ++column) {
        grid.setCell(column, 1, "");
    }
    grid.setRowCount(2);
}

void refreshProcessTable(ProcessSnapshotSource& source, ProcessTableGrid& grid, ListedProcesses& listed,
                         const HiddenNameList& hiddenNames, const ExecutableNameRule& nameRule) {
    WalkedSnapshot walked;
    refreshProcessTable(source, grid, listed, hiddenNames, nameRule, walked);
}

void refreshProcessTable(ProcessSnapshotSource& source, ProcessTableGrid& grid, const HiddenNameList& hiddenNames,
                         const ExecutableNameRule& nameRule) {
    ListedProcesses listed;
    refreshProcessTable(source, grid, listed, hiddenNames, nameRule);
}

}  // namespace tervane
