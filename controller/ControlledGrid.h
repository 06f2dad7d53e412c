#pragma once

#include "gridrules/GridRows.h"
#include "monitor/ProcessTableGrid.h"

namespace tervane {

// The grid a ProcessTableController drives, whatever toolkit draws it: its
// cells and row count, its row rules, and the two ways the screen is
// brought in line with them.
class ControlledGrid : public ProcessTableGrid {
public:
    // The grid's state: selection, focus, top row, and where presses land.
    virtual GridRows& rows() = 0;
    // The selection, the focus or the top row in rows() has changed.
    virtual void showRows() = 0;
    // The refresh has written its cells. Asks for the rows that changed on
    // screen to be drawn, and returns true when none did: the screen then
    // shows the cells as written already, and no frame is coming.
    virtual bool drawWrittenCells() = 0;
    // Whether `x`, counted as the grid hands presses on, lies within the
    // columns as they are drawn now (scrolled and sized by the user).
    virtual bool inColumns(int x) const = 0;

    // The focused row.
    int row() { return rows().focusedRow(); }
    // Makes `row` the one selected row, the anchor of a later Shift
    // extension, scrolled fully into view. Not the user's act.
    void setRow(int row) {
        rows().focusRow(row);
        showRows();
    }
    // Selects rows top..bottom with the focus on `bottom`.
    void selectRows(int top, int bottom) {
        rows().selectRows(top, bottom);
        showRows();
    }
    // The first data row shown directly below the header.
    int topRow() { return rows().topRow(); }
    void setTopRow(int row) {
        rows().setTopRow(row);
        showRows();
    }
};

}  // namespace tervane
