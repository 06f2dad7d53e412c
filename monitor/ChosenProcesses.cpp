/*
 * Rebuilds the list of chosen processes from the grid's selected rows, pairing each listed process
 * with its program cell and ignoring rows past the grid's end.
 */
#include "ChosenProcesses.h"

namespace tervane {

void ChosenProcesses::choose(const ProcessTableGrid& grid, const ListedProcesses& listed) {
    chosen_.clear();
    const RowSelection selection = grid.selection();
    for (int row = selection.top; row <= selection.bottom && row < grid.rowCount(); ++row) {
        if (const auto process = listed.atRow(row)) {
            chosen_.push_back({*process, grid.cell(kColumnProgram, row)});
        }
    }
}

}  // namespace tervane
