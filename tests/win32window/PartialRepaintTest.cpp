// Whatever a change asks to be drawn, the grid's window must then show what
// a full repaint of the same state draws: a row left over below the last
// one, a band not drawn after a scroll, a highlight or a column border left
// where it was. Both images are read back from the window's own pixels,
// never drawn afresh for the comparison.
#include "RealInput.h"
#include "WindowPixels.h"
#include "WindowTestSupport.h"

#include <algorithm>
#include <ostream>
#include <utility>

namespace tervane::testing {
namespace {

enum class Road {
    LastRowEnds,
    TwoRowsEndOneStarts,
    RowEndsInTheMiddle,
    RowsStart,
    RowsMove,
    ThreadCountChanges,
    ThreadCountsChangeInEveryOtherRow,
    HighlightedThreadCountChanges,
    NameGrowsPastItsColumn,
    AllEndToTheBlankRow,
    BlankRowFills,
    LastRowEndsAtTheScrollEnd,
    RowsEndBelowTheView,
    ClickHighlightsARow,
    ShiftDownExtendsTheHighlight,
    WheelScrolls,
    PageDownScrolls,
    ThumbDragScrolls,
    ClickOnTheBarScrolls,
    ColumnBorderDragged,
};

struct RoadCase {
    const char* name;
    Road road;
    // Processes listed before the road; counted back from the rows the view
    // holds whole when not positive.
    int listed;
};

// Names the case in the test's listing rather than its bytes.
void PrintTo(const RoadCase& road, std::ostream* out) { *out << road.name; }

// The system's keys go to the active window: each road starts with the form
// in front and the grid focused, the timer stopped.
class PartialRepaintTest : public WindowTest, public ::testing::WithParamInterface<RoadCase> {
protected:
    void createForm() override {
        form = std::make_unique<TForm1>(::GetModuleHandleA(nullptr), withListedSnapshot(backends.make(), listed));
        // Only the test's own ticks refresh the table.
        ::KillTimer(form->Handle, TForm1::Timer1);
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WindowTest::SetUp());
        ::SetForegroundWindow(form->Handle);
        ASSERT_TRUE(pumpUntil([&] { return ::GetForegroundWindow() == form->Handle; }, 2000));
        ::SetFocus(gridWindow());
    }

    ListedSnapshotSource* listed = nullptr;

    // Processes named by number: ID n, parent 1, name "procN", started at n.
    void listNumbered(int count) {
        listed->entries.clear();
        for (int i = 0; i < count; ++i) {
            const auto id = static_cast<std::uint32_t>(100 + i);
            listed->entries.push_back({id, 1, 1, "proc" + std::to_string(id), id});
        }
    }
    // One tick of the refresh, as the timer runs it.
    void tick() { tickApplied(*form); }

    // Screen pixels of client pixels (x, y) of `window`.
    static POINT onScreen(HWND window, int x, int y) {
        POINT point{x, y};
        ::ClientToScreen(window, &point);
        return point;
    }
    POINT inRow(int row) const { return onScreen(gridWindow(), pixels(30), rowY(row)); }
    SCROLLBARINFO verticalBar() const {
        SCROLLBARINFO bar{};
        bar.cbSize = sizeof(bar);
        ::GetScrollBarInfo(gridWindow(), OBJID_VSCROLL, &bar);
        return bar;
    }

    void moveTo(POINT point) {
        ASSERT_TRUE(movePointerTo(point)) << "the pointer did not reach (" << point.x << ", " << point.y << ")";
    }
    // The left button pressed at `from`, taken to `to` and released there,
    // all queued before any is handled: a press on a scroll bar runs a loop
    // of the system's own until its release.
    void dragWithTheSystem(POINT from, POINT to) {
        ASSERT_NO_FATAL_FAILURE(moveTo(from));
        sendButton(MOUSEEVENTF_LEFTDOWN);
        ::Sleep(kHoldMs);
        sendPointerTo(to);
        ::Sleep(kHoldMs);
        sendButton(MOUSEEVENTF_LEFTUP);
        pumpFor(kHoldMs * 4);
    }

    void take(Road road, int listedBefore) {
        auto& entries = listed->entries;
        switch (road) {
        case Road::LastRowEnds:
            entries.pop_back();
            tick();
            break;
        case Road::TwoRowsEndOneStarts:
            entries.erase(entries.end() - 2, entries.end());
            entries.push_back({900, 1, 1, "newcomer", 900});
            entries.erase(entries.begin() + 1);
            tick();
            break;
        case Road::RowEndsInTheMiddle:
            entries.erase(entries.begin() + listedBefore / 2);
            tick();
            break;
        case Road::RowsStart:
            entries.push_back({901, 1, 3, "started", 901});
            entries.push_back({902, 1, 4, "started too", 902});
            tick();
            break;
        case Road::RowsMove:
            std::swap(entries[1], entries[3]);
            tick();
            break;
        case Road::ThreadCountChanges:
            entries[2].threadCount = 17;
            tick();
            break;
        case Road::ThreadCountsChangeInEveryOtherRow:
            for (std::size_t i = 0; i < entries.size(); i += 2) {
                entries[i].threadCount = 20 + static_cast<std::uint32_t>(i);
            }
            tick();
            break;
        case Road::HighlightedThreadCountChanges:
            form->sgProcs->selectRows(2, 3);
            ::UpdateWindow(gridWindow());
            entries[1].threadCount = 30;
            entries[2].threadCount = 31;
            tick();
            break;
        case Road::NameGrowsPastItsColumn:
            entries[1].exeFile = "a name far too long for its column to hold whole";
            tick();
            break;
        case Road::AllEndToTheBlankRow:
            entries.clear();
            tick();
            break;
        case Road::BlankRowFills:
            listNumbered(listedBefore);
            tick();
            break;
        case Road::LastRowEndsAtTheScrollEnd:
            tapKey(VK_END);
            ASSERT_EQ(form->sgProcs->topRow(), form->sgProcs->rows().maxTopRow());
            ::UpdateWindow(gridWindow());
            entries.pop_back();
            tick();
            break;
        case Road::RowsEndBelowTheView:
            entries.erase(entries.end() - 5, entries.end());
            tick();
            break;
        case Road::ClickHighlightsARow:
            ASSERT_NO_FATAL_FAILURE(moveTo(inRow(3)));
            clickHere();
            ASSERT_EQ(grid().selectedRows(), std::vector<int>{3});
            break;
        case Road::ShiftDownExtendsTheHighlight:
            sendKey(VK_SHIFT, true);
            tapKey(VK_DOWN);
            tapKey(VK_DOWN);
            sendKey(VK_SHIFT, false);
            pumpFor(kHoldMs);
            ASSERT_EQ(grid().selectedRows(), (std::vector<int>{1, 2, 3}));
            break;
        case Road::WheelScrolls: {
            ASSERT_NO_FATAL_FAILURE(moveTo(inRow(2)));
            INPUT wheel{};
            wheel.type = INPUT_MOUSE;
            wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
            wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
            sendInput(wheel);
            pumpFor(kHoldMs);
            ASSERT_GT(form->sgProcs->topRow(), GridRows::kFixedRows);
            break;
        }
        case Road::PageDownScrolls:
            tapKey(VK_NEXT);
            ASSERT_GT(form->sgProcs->topRow(), GridRows::kFixedRows);
            break;
        case Road::ThumbDragScrolls: {
            const SCROLLBARINFO bar = verticalBar();
            const POINT thumb{(bar.rcScrollBar.left + bar.rcScrollBar.right) / 2,
                              bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2};
            ASSERT_NO_FATAL_FAILURE(dragWithTheSystem(thumb, {thumb.x, thumb.y + pixels(37)}));
            ASSERT_GT(form->sgProcs->topRow(), GridRows::kFixedRows);
            break;
        }
        case Road::ClickOnTheBarScrolls: {
            // Between the thumb and the arrow below it: a page down.
            const SCROLLBARINFO bar = verticalBar();
            const int trackBottom = bar.rcScrollBar.bottom - bar.rcScrollBar.top - bar.dxyLineButton;
            ASSERT_NO_FATAL_FAILURE(moveTo({(bar.rcScrollBar.left + bar.rcScrollBar.right) / 2,
                                            bar.rcScrollBar.top + (bar.xyThumbBottom + trackBottom) / 2}));
            clickHere();
            ASSERT_GT(form->sgProcs->topRow(), GridRows::kFixedRows);
            break;
        }
        case Road::ColumnBorderDragged: {
            // The border right of the second column, in the header.
            const int width = form->sgProcs->columnWidth(1);
            const int border = form->sgProcs->columnWidth(0) + width + 2 * GridRows::kGridLineWidth;
            const POINT from = onScreen(gridWindow(), pixels(border), pixels(GridRows::kRowPitch / 2));
            ASSERT_NO_FATAL_FAILURE(dragWithTheSystem(from, {from.x - pixels(23), from.y}));
            ASSERT_LT(form->sgProcs->columnWidth(1), width);
            break;
        }
        }
    }

    // What the last paint left in the grid's window, against what a full
    // repaint of the same state draws there; both kept as BMP files in the
    // working directory when they differ.
    ::testing::AssertionResult leftAsAFullRepaint(const std::string& stem) {
        pumpUntil([] { return true; }, 0);
        ::UpdateWindow(gridWindow());
        const WindowPixels partial = shownPixels(gridWindow());
        ::RedrawWindow(gridWindow(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
        const WindowPixels full = shownPixels(gridWindow());
        if (partial.pixels.empty() || full.pixels.empty() || partial.width != full.width ||
            partial.height != full.height) {
            return ::testing::AssertionFailure() << "the grid's pixels were not read back";
        }
        // A copy of nothing would match any repaint.
        if (std::all_of(full.pixels.begin(), full.pixels.end(),
                        [&](std::uint32_t pixel) { return pixel == full.pixels.front(); })) {
            return ::testing::AssertionFailure() << "the grid's pixels read back in one colour";
        }
        const PixelDifference difference = differenceOf(partial, full);
        if (difference.count == 0) {
            return ::testing::AssertionSuccess();
        }
        const std::string shown = fullPathOf("partial-repaint-" + stem + "-shown.bmp");
        const std::string redrawn = fullPathOf("partial-repaint-" + stem + "-full.bmp");
        writeBmp(shown, partial);
        writeBmp(redrawn, full);
        const RECT& box = difference.bounds;
        return ::testing::AssertionFailure()
               << difference.count << " of " << partial.width << "x" << partial.height
               << " pixels differ from a full repaint, within x " << box.left << ".." << box.right - 1 << ", y "
               << box.top << ".." << box.bottom - 1 << " (window pixels, border included); saved " << shown << " and "
               << redrawn;
    }
};

TEST_P(PartialRepaintTest, AChangeLeavesTheScreenAsAFullRepaintDraws) {
    const RoadCase& road = GetParam();
    const int listedBefore = road.listed > 0 ? road.listed : form->sgProcs->rows().visibleRows() + road.listed;
    listNumbered(listedBefore);
    tick();
    ASSERT_TRUE(leftAsAFullRepaint(std::string("before-") + road.name));
    // Presses apart from those of the test before.
    pauseBetweenGestures();

    ASSERT_NO_FATAL_FAILURE(take(road.road, listedBefore));
    EXPECT_TRUE(leftAsAFullRepaint(road.name));
    // No road reaches a command; none could reach a process anyway.
    EXPECT_EQ(backends.control->opened, std::vector<std::uint32_t>{});
}

INSTANTIATE_TEST_SUITE_P(
    Roads, PartialRepaintTest,
    ::testing::Values(
        // Few rows: the view has room below the last one.
        RoadCase{"LastRowEnds", Road::LastRowEnds, 5}, RoadCase{"LastRowEndsViewNearlyFull", Road::LastRowEnds, -1},
        RoadCase{"TwoRowsEndOneStartsViewNearlyFull", Road::TwoRowsEndOneStarts, -1},
        RoadCase{"RowInTheMiddleEndsViewNearlyFull", Road::RowEndsInTheMiddle, -1},
        RoadCase{"LastRowEndsViewFull", Road::LastRowEnds, 0},
        RoadCase{"TwoRowsEndOneStarts", Road::TwoRowsEndOneStarts, 6},
        RoadCase{"RowInTheMiddleEnds", Road::RowEndsInTheMiddle, 6}, RoadCase{"RowsStart", Road::RowsStart, 5},
        RoadCase{"RowsMove", Road::RowsMove, 6}, RoadCase{"ThreadCountChanges", Road::ThreadCountChanges, 6},
        RoadCase{"ThreadCountsChangeInEveryOtherRow", Road::ThreadCountsChangeInEveryOtherRow, 6},
        RoadCase{"HighlightedThreadCountsChange", Road::HighlightedThreadCountChanges, 6},
        RoadCase{"NameGrowsPastItsColumn", Road::NameGrowsPastItsColumn, 6},
        RoadCase{"AllEndToTheBlankRow", Road::AllEndToTheBlankRow, 4},
        RoadCase{"BlankRowFills", Road::BlankRowFills, 0},
        RoadCase{"ClickHighlightsARow", Road::ClickHighlightsARow, 6},
        RoadCase{"ShiftDownExtendsTheHighlight", Road::ShiftDownExtendsTheHighlight, 6},
        RoadCase{"ColumnBorderDragged", Road::ColumnBorderDragged, 6},
        // More rows than the view holds.
        RoadCase{"LastRowEndsAtTheScrollEnd", Road::LastRowEndsAtTheScrollEnd, 60},
        RoadCase{"RowsEndBelowTheView", Road::RowsEndBelowTheView, 60},
        RoadCase{"RowInTheMiddleEndsManyRows", Road::RowEndsInTheMiddle, 60},
        RoadCase{"ThreadCountChangesManyRows", Road::ThreadCountChanges, 60},
        RoadCase{"ThreadCountsChangeInEveryOtherRowManyRows", Road::ThreadCountsChangeInEveryOtherRow, 60},
        RoadCase{"WheelScrolls", Road::WheelScrolls, 60}, RoadCase{"PageDownScrolls", Road::PageDownScrolls, 60},
        RoadCase{"ThumbDragScrolls", Road::ThumbDragScrolls, 60},
        RoadCase{"ClickOnTheBarScrolls", Road::ClickOnTheBarScrolls, 60},
        RoadCase{"ColumnBorderDraggedManyRows", Road::ColumnBorderDragged, 60}),
    [](const ::testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tervane::testing
