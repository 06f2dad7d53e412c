#pragma once

#include "EntryBatch.h"
#include "ExecutableNameRule.h"
#include "HiddenNameList.h"
#include "ListedProcesses.h"
#include "ProcessSnapshotSource.h"
#include "ProcessTableGrid.h"

namespace tervane {

// Rewrites rows 1 and up of `grid` from a fresh snapshot, in snapshot order,
// leaving out every process whose executable name `hiddenNames` holds. When
// no snapshot can be had the grid is left as it is. Every listed row is
// written in full; the grid grows one row at a time as needed and is cut
// once at the end, never below the header and one blank row.
// `listed` follows the grid row for row: which process each row shows.
// The snapshot is read a batch at a time into `batch`, each batch before
// its rows are written.
void refreshProcessTable(ProcessSnapshotSource& source, ProcessTableGrid& grid, ListedProcesses& listed,
                         const HiddenNameList& hiddenNames, const ExecutableNameRule& nameRule, EntryBatch& batch);

// The same with a batch of its own.
void refreshProcessTable(ProcessSnapshotSource& source, ProcessTableGrid& grid, ListedProcesses& listed,
                         const HiddenNameList& hiddenNames, const ExecutableNameRule& nameRule);

// The same, for callers that only look at the text.
void refreshProcessTable(ProcessSnapshotSource& source, ProcessTableGrid& grid, const HiddenNameList& hiddenNames,
                         const ExecutableNameRule& nameRule);

}  // namespace tervane
