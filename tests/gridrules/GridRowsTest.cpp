/*
 * Checks which rows a grid selects, focuses and scrolls to under presses, drags, keys and changes
 * of size. Most tests build a drawn grid with gridOf, apply a few steps, then compare selection,
 * anchor or top row. Row 0 is the header and stays in place, so a pixel y below it means row
 * topRow + y / 19 - 1, with the top row taken from the last markDrawn. The last row is rowCount -
 * 1.
 */
#include "gridrules/GridRows.h"

#include <gtest/gtest.h>

#include <string>

namespace tervane {
namespace {

// A grid of `rowCount` rows showing `visibleRows` whole rows, scrolled to
// `topRow`, with `anchor` to `focus` selected, drawn as it stands.
GridRows gridOf(int rowCount, int visibleRows, int topRow, int anchor, int focus) {
    GridRows rows;
    rows.setVisibleRows(visibleRows);
    rows.setRowCount(rowCount);
    // The visible rows and the row count come first because they limit the top row: 20 rows with 5
    // visible stop it at 15.
    rows.setTopRow(topRow);
    rows.selectRows(anchor, focus);
    // Set again so that the grid starts at `topRow` even if selecting the rows scrolled to the
    // focus.
    rows.setTopRow(topRow);
    // Presses are resolved against the last drawn state, so without this they would not follow
    // `topRow`.
    rows.markDrawn();
    return rows;
}

struct RightPressCase {
    std::string name;
    int rowCount, visibleRows, topRow, anchor, focus;
    GridButton button;
    bool shift;
    int y;
    // Lowest row first, whichever end is the anchor: anchor 7 with focus 3 gives {3, 7}, so the
    // focus needs its own expected value.
    RowSelection expected;
    int expectedFocus;
    int expectedTopRow;
};

class RightPressTest : public ::testing::TestWithParam<RightPressCase> {};

TEST_P(RightPressTest, MovesOnlyASingleRowSelectionToTheRowPressed) {
    const RightPressCase& c = GetParam();
    GridRows rows = gridOf(c.rowCount, c.visibleRows, c.topRow, c.anchor, c.focus);
    rows.press(c.button, c.y, c.shift);
    EXPECT_EQ(rows.selection(), c.expected);
    EXPECT_EQ(rows.focusedRow(), c.expectedFocus);
    EXPECT_EQ(rows.topRow(), c.expectedTopRow);
}

// Row 1 covers y 19 to 37 and row 2 starts at 38. Scrolled to row 5, y 40 gives 5 + 40 / 19 - 1 =
// 6. With 3 visible rows, y 78 hits row 4, which shows only in part, and the top row moves to 4 -
// 3 + 1 = 2. A block of several rows stays, whether the press is inside or outside it. The names
// become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Presses, RightPressTest,
    ::testing::Values(
        RightPressCase{"FirstBandTop", 10, 8, 1, 2, 2, GridButton::Right, false, 19, {1, 1}, 1, 1},
        RightPressCase{"FirstBandBottom", 10, 8, 1, 2, 2, GridButton::Right, false, 37, {1, 1}, 1, 1},
        RightPressCase{"SecondBandTop", 10, 8, 1, 1, 1, GridButton::Right, false, 38, {2, 2}, 2, 1},
        RightPressCase{"SecondBandBottom", 10, 8, 1, 1, 1, GridButton::Right, false, 56, {2, 2}, 2, 1},
        RightPressCase{"HeaderTop", 10, 8, 1, 2, 2, GridButton::Right, false, 0, {2, 2}, 2, 1},
        RightPressCase{"LineBelowHeader", 10, 8, 1, 2, 2, GridButton::Right, false, 18, {2, 2}, 2, 1},
        RightPressCase{"ScrolledToRowFive", 20, 8, 5, 5, 5, GridButton::Right, false, 40, {6, 6}, 6, 5},
        RightPressCase{"LastOfFourRows", 4, 8, 1, 1, 1, GridButton::Right, false, 60, {3, 3}, 3, 1},
        RightPressCase{"BelowTheLastRow", 4, 8, 1, 1, 1, GridButton::Right, false, 76, {1, 1}, 1, 1},
        RightPressCase{"BlockThenOutsideIt", 20, 12, 1, 3, 7, GridButton::Right, false, 10 * 19 + 5, {3, 7}, 7, 1},
        RightPressCase{"BlockThenInsideIt", 20, 12, 1, 3, 7, GridButton::Right, false, 5 * 19 + 5, {3, 7}, 7, 1},
        RightPressCase{"BlockThenHeader", 20, 12, 1, 7, 3, GridButton::Right, false, 5, {3, 7}, 3, 1},
        RightPressCase{"RowAlreadySelected", 10, 8, 1, 2, 2, GridButton::Right, false, 40, {2, 2}, 2, 1},
        RightPressCase{"ShiftNeverExtends", 10, 8, 1, 2, 2, GridButton::Right, true, 5 * 19 + 1, {5, 5}, 5, 1},
        RightPressCase{"MiddleButton", 10, 8, 1, 2, 2, GridButton::Middle, false, 5 * 19 + 1, {2, 2}, 2, 1},
        RightPressCase{"PartlyVisibleRowScrollsIn", 20, 3, 1, 1, 1, GridButton::Right, false, 4 * 19 + 2, {4, 4}, 4, 2},
        RightPressCase{"OnlyTheBlankRow", 2, 8, 1, 1, 1, GridButton::Right, false, 20, {1, 1}, 1, 1}),
    [](const auto& info) { return info.param.name; });

TEST(GridRowsTest, StartsWithTheBlankRowSelectedOnTop) {
    const GridRows rows;
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.selection(), (RowSelection{1, 1}));
    EXPECT_EQ(rows.topRow(), 1);
}

TEST(GridRowsTest, AnUnchangedRowCountKeepsTheBlockAndTheScroll) {
    GridRows rows = gridOf(30, 5, 10, 11, 13);
    rows.setRowCount(30);
    EXPECT_EQ(rows.selection(), (RowSelection{11, 13}));
    EXPECT_EQ(rows.topRow(), 10);
}

TEST(GridRowsTest, AGrowthReducesTheBlockToTheFocusedRow) {
    GridRows rows = gridOf(10, 8, 1, 3, 6);
    rows.setRowCount(11);
    EXPECT_EQ(rows.selection(), (RowSelection{6, 6}));
    EXPECT_EQ(rows.anchorRow(), 6);
}

TEST(GridRowsTest, ACutThatDropsTheFocusMovesItToTheNewLastRow) {
    GridRows rows = gridOf(40, 5, 30, 28, 33);
    // Focus 33 is past the new last row, 11, and moves there. With 5 visible rows the top row can
    // be at most 12 - 5 = 7.
    rows.setRowCount(12);
    EXPECT_EQ(rows.selection(), (RowSelection{11, 11}));
    // The focus is scrolled into view, and no row past the last shows.
    EXPECT_EQ(rows.topRow(), 7);
}

TEST(GridRowsTest, ACutNeverLeavesFewerThanTheBlankRow) {
    GridRows rows = gridOf(10, 5, 1, 4, 4);
    rows.setRowCount(1);
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.selection(), (RowSelection{1, 1}));
}

TEST(GridRowsTest, ARowCountChangeScrollsAFocusOutOfViewBackIn) {
    GridRows rows = gridOf(30, 5, 1, 3, 3);
    rows.setTopRow(20);
    rows.setRowCount(31);
    EXPECT_EQ(rows.topRow(), 3);
}

TEST(GridRowsTest, ShiftClickAndDragSelectOneBlockOfWholeRows) {
    GridRows rows = gridOf(20, 10, 1, 1, 1);
    rows.press(GridButton::Left, 3 * 19, false);
    rows.press(GridButton::Left, 6 * 19, true);
    EXPECT_EQ(rows.selection(), (RowSelection{3, 6}));
    // The anchor stays at 3 while the focus goes from 6 to 2, so the block flips to the other side
    // of it.
    rows.dragTo(2 * 19);
    EXPECT_EQ(rows.selection(), (RowSelection{2, 3}));
    EXPECT_EQ(rows.anchorRow(), 3);
}

TEST(GridRowsTest, ALeftPressOnTheHeaderOrBelowTheRowsChangesNothing) {
    GridRows rows = gridOf(4, 10, 1, 2, 2);
    EXPECT_FALSE(rows.press(GridButton::Left, 5, false));
    EXPECT_FALSE(rows.press(GridButton::Left, 9 * 19, false));
    EXPECT_EQ(rows.selection(), (RowSelection{2, 2}));
}

TEST(GridRowsTest, APressOnTheRowAlreadySelectedSetsTheSelectionAgain) {
    GridRows rows = gridOf(4, 10, 1, 2, 2);
    // The result tells that the press set a selection, not that the selection changed.
    EXPECT_TRUE(rows.press(GridButton::Left, 2 * 19, false));
    EXPECT_TRUE(rows.press(GridButton::Right, 2 * 19, false));
    EXPECT_FALSE(rows.press(GridButton::Middle, 2 * 19, false));
    EXPECT_EQ(rows.selection(), (RowSelection{2, 2}));
}

TEST(GridRowsTest, KeysMoveTheFocusAndShiftExtendsFromTheAnchor) {
    GridRows rows = gridOf(50, 10, 1, 5, 5);
    rows.key(GridKey::Down, false);
    EXPECT_EQ(rows.selection(), (RowSelection{6, 6}));
    // A page is the 10 visible rows: the focus goes to 6 + 10 = 16, and the top row to 16 - 10 + 1
    // = 7.
    rows.key(GridKey::PageDown, true);
    EXPECT_EQ(rows.selection(), (RowSelection{6, 16}));
    EXPECT_EQ(rows.topRow(), 7);
    rows.key(GridKey::Home, false);
    EXPECT_EQ(rows.selection(), (RowSelection{1, 1}));
    EXPECT_EQ(rows.topRow(), 1);
    rows.key(GridKey::End, true);
    EXPECT_EQ(rows.selection(), (RowSelection{1, 49}));
    EXPECT_EQ(rows.topRow(), 40);
    rows.key(GridKey::PageUp, false);
    EXPECT_EQ(rows.selection(), (RowSelection{39, 39}));
    rows.key(GridKey::Up, true);
    EXPECT_EQ(rows.selection(), (RowSelection{38, 39}));
    // The target, 38 - 100, is held at the first row below the header.
    rows.moveBy(-100, false);
    EXPECT_EQ(rows.selection(), (RowSelection{1, 1}));
}

TEST(GridRowsTest, APressLandsOnTheRowLastDrawnAtItsPixel) {
    GridRows rows = gridOf(30, 5, 10, 10, 10);
    // Scrolled back to the top, not drawn yet: the screen still shows row 10
    // first.
    rows.setTopRow(1);
    EXPECT_EQ(rows.rowAt(19), 10);
    rows.markDrawn();
    EXPECT_EQ(rows.rowAt(19), 1);
    // A row drawn but cut since is no row.
    rows.setTopRow(25);
    rows.markDrawn();
    rows.setRowCount(12);
    // The drawn top row was 25, so this pixel meant row 25 + 3 - 1 = 27, past the new last row,
    // 11.
    EXPECT_EQ(rows.rowAt(3 * 19), -1);
    EXPECT_FALSE(rows.press(GridButton::Left, 3 * 19, false));
}

TEST(GridRowsTest, TheTopRowStopsWhereTheLastRowIsFullyInView) {
    GridRows rows = gridOf(20, 5, 1, 1, 1);
    rows.setTopRow(100);
    EXPECT_EQ(rows.topRow(), 15);
    rows.setVisibleRows(30);
    EXPECT_EQ(rows.topRow(), 1);
}

TEST(GridRowsTest, OnlyWholeRowsBelowTheHeaderCountAsVisible) {
    // 114 / 19 is 6 pitches, one of them the header's. Another 18 pixels complete no further row,
    // and a view too low for any row still counts as one.
    EXPECT_EQ(GridRows::wholeRowsIn(19 * 6), 5);
    EXPECT_EQ(GridRows::wholeRowsIn(19 * 6 + 18), 5);
    EXPECT_EQ(GridRows::wholeRowsIn(10), 1);
}

}  // namespace
}  // namespace tervane
