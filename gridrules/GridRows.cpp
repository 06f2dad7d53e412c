/*
 * Tracks a block of whole rows as a focus and an anchor, plus the top row. Keys, presses and drags
 * that set the selection end in selectRows, which clamps both ends to the data rows and scrolls
 * the focus into view. Presses are placed by the top row and row count saved at the last
 * markDrawn, while key moves use the present ones, so markDrawn belongs after each drawing.
 */
#include "GridRows.h"

#include <algorithm>

namespace tervane {

int GridRows::clampToDataRows(int row) const { return std::clamp(row, kFixedRows, rowCount_ - 1); }

void GridRows::setRowCount(int count) {
    count = std::max(count, kFixedRows + 1);
    if (count == rowCount_) {
        return;
    }
    rowCount_ = count;
    // The clamp reads the new rowCount_, so that is set first. With focus 15, a cut from 20 rows
    // to 10 gives focus 9.
    focus_ = clampToDataRows(focus_);
    anchor_ = focus_;
    top_ = std::min(top_, maxTopRow());
    ensureVisible(focus_);
}

RowSelection GridRows::selection() const { return {std::min(focus_, anchor_), std::max(focus_, anchor_)}; }

void GridRows::focusRow(int row) { selectRows(row, row); }

void GridRows::extendTo(int row) { selectRows(anchor_, row); }

void GridRows::selectRows(int anchor, int focus) {
    anchor_ = clampToDataRows(anchor);
    focus_ = clampToDataRows(focus);
    ensureVisible(focus_);
}

int GridRows::maxTopRow() const { return std::max(kFixedRows, rowCount_ - visibleRows_); }

void GridRows::setTopRow(int row) { top_ = std::clamp(row, kFixedRows, maxTopRow()); }

int GridRows::wholeRowsIn(int clientHeight) { return std::max(1, clientHeight / kRowPitch - kFixedRows); }

void GridRows::setVisibleRows(int rows) {
    visibleRows_ = std::max(1, rows);
    top_ = std::min(top_, maxTopRow());
}

void GridRows::ensureVisible(int row) {
    if (row < top_) {
        top_ = row;
    } else if (row >= top_ + visibleRows_) {
        // With top 5 and 10 visible rows, rows 5 to 14 show, so row 15 gives top 6.
        top_ = row - visibleRows_ + 1;
    }
    top_ = std::clamp(top_, kFixedRows, maxTopRow());
}

void GridRows::markDrawn() {
    drawnTop_ = top_;
    drawnRowCount_ = rowCount_;
}

int GridRows::rowAt(int y) const {
    const int band = y / kRowPitch;
    // Division rounds towards zero, so y = -5 also gives band 0; the sign tells it from the
    // header.
    if (y < 0 || band < kFixedRows) {
        return y < 0 ? -1 : 0;
    }
    const int row = drawnTop_ + band - kFixedRows;
    return row < drawnRowCount_ && row < rowCount_ ? row : -1;
}

bool GridRows::press(GridButton button, int y, bool extend) {
    const int row = rowAt(y);
    if (row < kFixedRows) {
        return false;
    }
    switch (button) {
    case GridButton::Right:
        // A block is never disturbed; modifiers never extend.
        if (selection().top != selection().bottom) {
            return false;
        }
        focusRow(row);
        break;
    case GridButton::Left:
        if (extend) {
            extendTo(row);
        } else {
            focusRow(row);
        }
        break;
    case GridButton::Middle:
        return false;
    }
    return true;
}

void GridRows::dragTo(int y) {
    // Above the header the drag goes on upwards; below the rows, to the last.
    int row = rowAt(y);
    if (y < kRowPitch) {
        // One row above the view, so each call scrolls up by one; at top 1 the resulting 0 is
        // clamped back to row 1.
        row = top_ - 1;
    } else if (row < 0) {
        row = std::min(top_ + visibleRows_, rowCount_ - 1);
    }
    extendTo(row);
}

void GridRows::key(GridKey key, bool extend) {
    switch (key) {
    case GridKey::Up:
        moveBy(-1, extend);
        break;
    case GridKey::Down:
        moveBy(1, extend);
        break;
    case GridKey::PageUp:
        pageUp(extend);
        break;
    case GridKey::PageDown:
        pageDown(extend);
        break;
    case GridKey::Home:
        moveToFirst(extend);
        break;
    case GridKey::End:
        moveToLast(extend);
        break;
    }
}

void GridRows::moveBy(int rows, bool extend) {
    // Clamping ends a page move at the last row: focus 25 plus 10 in 30 rows gives 29. A plain
    // move at the edge still reduces a block to one row.
    const int target = clampToDataRows(focus_ + rows);
    extend ? extendTo(target) : focusRow(target);
}

void GridRows::moveToFirst(bool extend) { extend ? extendTo(kFixedRows) : focusRow(kFixedRows); }

void GridRows::moveToLast(bool extend) { extend ? extendTo(rowCount_ - 1) : focusRow(rowCount_ - 1); }

}  // namespace tervane
