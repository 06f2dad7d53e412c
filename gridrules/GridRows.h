#pragma once

#include "monitor/ProcessTableGrid.h"

namespace tervane {

// Mouse buttons as the grid's press rules tell them apart.
enum class GridButton { Left, Right, Middle };

// The keys that move the focused row; each window maps its own key codes
// to these. Home and End go to the first and last data row: whole rows are
// selected, so there is nothing to move along a row.
enum class GridKey { Up, Down, PageUp, PageDown, Home, End };

// The row rules of a string grid with one fixed header row and whole-row
// selection, free of any toolkit: the selected block (focus and anchor), the
// top row, what a change of the row count does, the keyboard moves and the
// right-press targeting. A window keeps only drawing and input, and tells
// this class how many rows fit in its view and when it has drawn them.
//
// A press lands on the row the screen showed at its pixel: the rows as
// they were last drawn (markDrawn), not as a refresh has moved them since.
class GridRows {
public:
    static constexpr int kFixedRows = 1;
    static constexpr int kDefaultRowHeight = 18;
    static constexpr int kGridLineWidth = 1;
    // From one row's top edge to the next one's, header row included.
    static constexpr int kRowPitch = kDefaultRowHeight + kGridLineWidth;

    // The header and one blank row, row 1 selected and on top.
    GridRows() = default;

    // Rows, header included; never fewer than two.
    int rowCount() const { return rowCount_; }
    // A change reduces a block to the focused row, moves the focus to the
    // last row if its row was dropped, and scrolls the focus into view; the
    // present count changes nothing.
    void setRowCount(int count);

    RowSelection selection() const;
    int focusedRow() const { return focus_; }
    int anchorRow() const { return anchor_; }
    // Makes `row` (clamped to the data rows) the focus and the anchor: the
    // one selected row, scrolled into view.
    void focusRow(int row);
    // Moves the focus to `row` and keeps the anchor: the block between them.
    void extendTo(int row);
    // Focus and anchor as given, clamped, focus scrolled into view.
    void selectRows(int anchor, int focus);

    // The row shown directly below the header.
    int topRow() const { return top_; }
    // Clamped so that no row past the last is scrolled into the view.
    void setTopRow(int row);
    // The highest top row at which the last row is still fully in view.
    int maxTopRow() const;
    // Data rows that fit whole below the header in a view `clientHeight`
    // pixels high; at least one.
    static int wholeRowsIn(int clientHeight);
    // The view now shows `rows` whole data rows (at least one).
    void setVisibleRows(int rows);
    int visibleRows() const { return visibleRows_; }
    void ensureVisible(int row);

    // The screen now shows the rows as they stand: presses are placed by
    // this top row and row count until the next frame is drawn.
    void markDrawn();
    // The row last drawn in the band at `y` pixels from the top of the view
    // (0 is the header), or -1 below the last row drawn or for a row that a
    // refresh has cut since.
    int rowAt(int y) const;
    // Top edge, in view pixels, of a data row that is in view or just below.
    int rowTop(int row) const { return (row - top_ + kFixedRows) * kRowPitch; }

    // A press at `y`: a right press on a row while a single row is selected
    // makes that row the selection; a left press on a row focuses it, or
    // extends the block with `extend` (Shift). Anything else changes nothing.
    // Returns true when the press set the selection, also to the row it
    // already held: the user pointed at what that row shows now.
    bool press(GridButton button, int y, bool extend);
    // Dragging with the left button held over the row at `y`.
    void dragTo(int y);

    // A key of the rows: it moves the focus, and with `extend` (Shift)
    // keeps the anchor.
    void key(GridKey key, bool extend);
    void moveBy(int rows, bool extend);
    void pageDown(bool extend) { moveBy(visibleRows_, extend); }
    void pageUp(bool extend) { moveBy(-visibleRows_, extend); }
    void moveToFirst(bool extend);
    void moveToLast(bool extend);

private:
    int clampToDataRows(int row) const;

    int rowCount_ = 2;
    int focus_ = 1;
    int anchor_ = 1;
    int top_ = 1;
    int visibleRows_ = 1;
    int drawnTop_ = 1;
    int drawnRowCount_ = 2;
};

}  // namespace tervane
