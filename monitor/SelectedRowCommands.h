#pragma once

#include "HiddenNameList.h"
#include "ProcessControl.h"
#include "ProcessTableGrid.h"

namespace tervane {

// Ends the process of every selected row, top to bottom. A row whose
// identifier cannot be opened, or must never be signalled, is passed over;
// no row stops the rows after it.
void terminateSelectedProcesses(const ProcessTableGrid& grid, ProcessControl& control);

// Appends the "Program" text of every selected row, top to bottom.
void hideSelectedNames(const ProcessTableGrid& grid, HiddenNameList& hiddenNames);

}  // namespace tervane
