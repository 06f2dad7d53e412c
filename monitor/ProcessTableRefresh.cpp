#include "ProcessTableRefresh.h"

#include "NumberText.h"

#include <memory>
#include <span>

namespace tervane {

namespace {

// Writes a row for every entry whose name is not hidden, after the rows
// written so far, growing the grid one row at a time as needed.
// `neededRows` counts the rows the table needs, header included.
void writeRows(std::span<const ProcessEntry> entries, int& neededRows, ProcessTableGrid& grid, ListedProcesses& listed,
               const HiddenNameList& hiddenNames, const ExecutableNameRule& nameRule) {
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
}

}  // namespace

void refreshProcessTable(ProcessSnapshotSource& source, ProcessTableGrid& grid, ListedProcesses& listed,
                         const HiddenNameList& hiddenNames, const ExecutableNameRule& nameRule, EntryBatch& batch) {
    const std::unique_ptr<ProcessSnapshot> snapshot = source.takeSnapshot();
    if (!snapshot) {
        return;
    }
    int neededRows = 1;
    for (bool more = true, fromFirst = true; more; fromFirst = false) {
        try {
            more = batch.read(*snapshot, fromFirst);
        } catch (...) {
            // An error in the walk ends the run there: the entries read
            // before it are written and the table is not cut.
            writeRows(batch.entries(), neededRows, grid, listed, hiddenNames, nameRule);
            throw;
        }
        writeRows(batch.entries(), neededRows, grid, listed, hiddenNames, nameRule);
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
    EntryBatch batch;
    refreshProcessTable(source, grid, listed, hiddenNames, nameRule, batch);
}

void refreshProcessTable(ProcessSnapshotSource& source, ProcessTableGrid& grid, const HiddenNameList& hiddenNames,
                         const ExecutableNameRule& nameRule) {
    ListedProcesses listed;
    refreshProcessTable(source, grid, listed, hiddenNames, nameRule);
}

}  // namespace tervane
