#pragma once

#include "ProcessTableController.h"

#include "monitor/HiddenNameList.h"

namespace tervane {

// The form's hide list lives from FormCreate until the program shuts down,
// by Exit, by closing the window or by its destruction, whichever comes
// first; `published` (the form's HideList) points at it meanwhile and is
// null before and after.
void startHideList(ProcessTableController& controller, HiddenNameList*& published);
// Safe to call again; leaves `published` alone when it names another form's.
void endHideList(ProcessTableController& controller, HiddenNameList*& published);

}  // namespace tervane
