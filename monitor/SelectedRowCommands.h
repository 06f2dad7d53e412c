#pragma once

#include "HiddenNameList.h"
#include "ListedProcesses.h"
#include "ProcessControl.h"

#include <vector>

namespace tervane {

// Ends every process of `targets`, in order. A process that has ended, whose
// identifier now names another process, or that must never be signalled, is
// passed over; none stops the ones after it.
void terminateProcesses(const std::vector<ListedProcess>& targets, ProcessControl& control);

// Appends the name of every process of `targets`, in order.
void hideNames(const std::vector<ListedProcess>& targets, HiddenNameList& hiddenNames);

}  // namespace tervane
