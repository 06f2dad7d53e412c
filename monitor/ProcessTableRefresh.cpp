#include "ProcessTableRefresh.h"

#include "NumberText.h"

#include <span>

namespace tervane {

namespace {

// Writes a row for every entry whose name is not hidden, growing the grid
// one row at a time as needed; the rows the table needs, header included.
int writeRows(std::span<const ProcessEntry> entries, ProcessTableGrid& grid, ListedProcesses& listed,
              const HiddenNameList& hiddenNames, const ExecutableNameRule& nameRule) {
    int neededRows = 1;
    for (const ProcessEntry& entry : entries) {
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
    return neededRows;
}

}  // namespace

void refreshProcessTable(ProcessSnapshotSource& source, ProcessTableGrid& grid, ListedProcesses& listed,
                         const HiddenNameList& hiddenNames, const ExecutableNameRule& nameRule,
                         WalkedSnapshot& walked) {
    try {
        if (!walked.take(source)) {
            return;
        }
    } catch (...) {
        // An error in the walk ends the run there: the entries read before
        // it are written, as a walk that writes as it goes would have, and
        // the table is not cut.
        writeRows(walked.entries(), grid, listed, hiddenNames, nameRule);
        throw;
    }
    const int neededRows = writeRows(walked.entries(), grid, listed, hiddenNames, nameRule);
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
