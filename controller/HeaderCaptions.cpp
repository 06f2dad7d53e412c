/*
 * Fills grid row 0 from form::kColumns, so that array's order has to match the grid's column
 * numbers.
 */
#include "HeaderCaptions.h"

#include "FormDescription.h"

namespace tervane {

void writeHeaderCaptions(ProcessTableGrid& grid) {
    for (int column = 0; column < kColumnCount; ++column) {
        grid.setCell(column, 0, form::kColumns[static_cast<std::size_t>(column)].caption);
    }
}

}  // namespace tervane
