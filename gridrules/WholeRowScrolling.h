#pragma once

#include <algorithm>

namespace tervane {

// Vertical scrolling by whole rows, free of any toolkit. The grid scrolls in
// positions: position p shows scrolling row p (0 for the first row under the
// header) directly below the header, never a part of a row above it, so that
// a pixel offset from the header counts whole row pitches from the top row.

// The last position: the one that shows the last row whole at the bottom,
// with the space below it left blank. A view lower than one row still
// reaches every row.
constexpr int lastScrollPosition(int scrollingRows, int viewHeight, int rowPitch) {
    const int wholeRowsInView = rowPitch > 0 ? std::max(viewHeight / rowPitch, 1) : 1;
    return std::max(scrollingRows - wholeRowsInView, 0);
}

// How far the rows are moved up at `position`.
constexpr int scrollOffsetAt(int position, int rowPitch) { return std::max(position, 0) * rowPitch; }

}  // namespace tervane
