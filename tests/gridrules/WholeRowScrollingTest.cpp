/*
 * Checks how far a list that scrolls by whole rows can go, and the pixel offset of a position.
 * Positions count from 0, and a row is 19 pixels high.
 */
#include "gridrules/WholeRowScrolling.h"

#include <gtest/gtest.h>

namespace tervane {
namespace {

struct LastPositionCase {
    const char* what;
    int rows;
    int viewHeight;
    int lastPosition;
};

class LastScrollPositionTest : public ::testing::TestWithParam<LastPositionCase> {};

TEST_P(LastScrollPositionTest, ShowsTheLastRowWholeAtTheBottom) {
    const LastPositionCase& c = GetParam();
    const int last = lastScrollPosition(c.rows, c.viewHeight, 19);
    EXPECT_EQ(last, c.lastPosition) << c.what;
    // Where the view holds a row: from the top row at the last position
    // down, every row fits, the last one whole; one position earlier the
    // last row would be cut off.
    if (c.viewHeight >= 19) {
        // For 30 rows in 221 pixels, last is 30 - 221 / 19 = 19: the 11 rows left take 209 pixels,
        // and a twelfth would need 228.
        const int lastRowBottom = (c.rows - last) * 19;
        EXPECT_LE(lastRowBottom, c.viewHeight) << c.what;
        // Position 0 has no earlier one to compare with, and a single row in a tall view would
        // fail the check.
        if (last > 0) {
            EXPECT_GT(lastRowBottom + 19, c.viewHeight) << c.what;
        }
    }
}

// A view of 10 pixels, or of none, counts as one row, so the last position is 30 - 1 = 29.
INSTANTIATE_TEST_SUITE_P(Views, LastScrollPositionTest,
                         ::testing::Values(LastPositionCase{"11.6 rows in view", 30, 221, 19},
                                           LastPositionCase{"exactly 12 rows", 30, 228, 18},
                                           LastPositionCase{"one pixel short of 12 rows", 30, 227, 19},
                                           LastPositionCase{"every row fits", 11, 221, 0},
                                           LastPositionCase{"one row too many", 12, 221, 1},
                                           LastPositionCase{"the blank row alone", 1, 221, 0},
                                           LastPositionCase{"a view lower than a row reaches every row", 30, 10, 29},
                                           LastPositionCase{"no view at all", 30, 0, 29}));

TEST(ScrollOffsetTest, CountsWholeRowPitches) {
    EXPECT_EQ(scrollOffsetAt(0, 19), 0);
    EXPECT_EQ(scrollOffsetAt(19, 19), 361);
    // A negative position gives the same offset as the first one.
    EXPECT_EQ(scrollOffsetAt(-1, 19), 0);
}

}  // namespace
}  // namespace tervane
