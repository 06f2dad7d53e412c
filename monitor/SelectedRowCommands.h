#pragma once

#include "ChosenProcesses.h"
#include "HiddenNameList.h"
#include "ProcessControl.h"

namespace tervane {

// Ends every chosen process, in the order of its row when chosen. A process
// that has ended, whose identifier now names another process, or that must
// never be signalled, is passed over; none stops the ones after it.
void terminateChosenProcesses(const ChosenProcesses& chosen, ProcessControl& control);

// Appends the name of every chosen process, in the order of its row when chosen.
void hideChosenNames(const ChosenProcesses& chosen, HiddenNameList& hiddenNames);

}  // namespace tervane
