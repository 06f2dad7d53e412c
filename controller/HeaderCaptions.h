#pragma once

#include "monitor/ProcessTableGrid.h"

namespace tervane {

// Writes the form's column captions into the grid's header row.
void writeHeaderCaptions(ProcessTableGrid& grid);

}  // namespace tervane
