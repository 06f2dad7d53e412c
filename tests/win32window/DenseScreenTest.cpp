// The window at the screen's DPI: ctest runs this at 96, 144 and 192 dpi
// (TERVANE_WINE_DPI), and the layout in units must come out scaled alike.
#include "WindowPixels.h"
#include "WindowTestSupport.h"
#include "win32/window/WindowDpi.h"

namespace tervane::testing {
namespace {

class DenseScreenTest : public WindowTest {
protected:
    void createForm() override {
        ListedSnapshotSource* listed = nullptr;
        form = std::make_unique<TForm1>(::GetModuleHandleA(nullptr), withListedSnapshot(backends.make(), listed));
        for (std::uint32_t id = 100; id < 130; ++id) {
            listed->entries.push_back({id, 4, 1, "listed.exe", id});
        }
        tickApplied(*form);
    }
    // The grid's font height in pixels (its cell height, as Windows gives it).
    int gridFontHeight() const {
        LOGFONTA font{};
        ::GetObjectA(reinterpret_cast<HFONT>(::SendMessageA(gridWindow(), WM_GETFONT, 0, 0)), sizeof(font), &font);
        return font.lfHeight;
    }
    int stripHeight() const {
        RECT grid;
        ::GetWindowRect(gridWindow(), &grid);
        ::MapWindowPoints(HWND_DESKTOP, form->Handle, reinterpret_cast<POINT*>(&grid), 2);
        return grid.top;
    }
};

TEST_F(DenseScreenTest, ScalesTheClientAreaStripAndFontsByTheWindowsDpi) {
    const win32::DpiScale scale = form->scale();
    RECT client;
    ::GetClientRect(form->Handle, &client);
    EXPECT_EQ(client.right, scale.toPixels(TForm1::kClientWidth));
    EXPECT_EQ(client.bottom, scale.toPixels(TForm1::kClientHeight));
    EXPECT_EQ(stripHeight(), scale.toPixels(TForm1::kStripHeight));
    EXPECT_EQ(gridFontHeight(), -scale.toFontPixels(11));
    // Rows stay 19 units apart: the grid of the designed window shows 11
    // whole rows below its header at any DPI.
    EXPECT_EQ(::SendMessageA(gridWindow(), LVM_GETCOUNTPERPAGE, 0, 0), 11);
}

// Reads the grid as drawn on the screen: each row's line below it, and the
// lines right of the columns, fall on the last pixel of the units that are
// the lines'.
TEST_F(DenseScreenTest, DrawsTheGridLinesWhereItsPressesPlaceThem) {
    const win32::DpiScale scale = form->scale();
    ::UpdateWindow(gridWindow());
    const HDC screen = ::GetDC(gridWindow());
    const COLORREF line = ::GetSysColor(COLOR_BTNSHADOW);
    const auto isLine = [&](int x, int y) { return ::GetPixel(screen, x, y) == line; };
    // A line is drawn on the last pixel of its unit: a press on any pixel of
    // the unit lands in the cell before the line.
    const auto lastOfUnit = [&](int pixel) { return scale.toUnits(pixel + 1) != scale.toUnits(pixel); };
    // Down column 0, left of its text, over the header and four rows.
    const int x = scale.toPixels(1);
    for (int y = 0; y < scale.toPixels(5 * GridRows::kRowPitch); ++y) {
        EXPECT_EQ(isLine(x, y), scale.toUnits(y) % GridRows::kRowPitch == GridRows::kDefaultRowHeight && lastOfUnit(y))
            << "y " << y;
    }
    // Across the header, below its text.
    const int y = scale.toPixels(GridRows::kDefaultRowHeight - 2);
    int right = 0;
    std::vector<int> lineUnits;
    for (int column = 0; column < kColumnCount; ++column) {
        right += form->sgProcs->columnWidth(column);
        lineUnits.push_back(right);
        right += GridRows::kGridLineWidth;
    }
    for (int x = 0; x < scale.toPixels(right); ++x) {
        const bool expected =
            std::find(lineUnits.begin(), lineUnits.end(), scale.toUnits(x)) != lineUnits.end() && lastOfUnit(x);
        EXPECT_EQ(isLine(x, y), expected) << "x " << x;
    }
    ::ReleaseDC(gridWindow(), screen);
}

// A grab of the window: every grid line, across each row shown and down
// each column, highlighted row and focused row too, is one pixel wide.
TEST_F(DenseScreenTest, DrawsEveryGridLineOnePixelWide) {
    const win32::DpiScale scale = form->scale();
    ::SetFocus(gridWindow());
    clickAt(rowY(3));
    ASSERT_EQ(grid().selectedRows(), std::vector<int>{3});
    ::UpdateWindow(gridWindow());
    const WindowPixels shown = shownPixels(gridWindow());
    ASSERT_FALSE(shown.pixels.empty());
    // The client area's top-left within the grab, past the border.
    RECT frame;
    ::GetWindowRect(gridWindow(), &frame);
    POINT origin{0, 0};
    ::ClientToScreen(gridWindow(), &origin);
    const int left = origin.x - frame.left;
    const int top = origin.y - frame.top;
    RECT client;
    ::GetClientRect(gridWindow(), &client);
    const std::uint32_t colour = ::GetSysColor(COLOR_BTNSHADOW);
    const std::uint32_t line = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    const auto isLine = [&](int x, int y) {
        return shown.pixels[static_cast<std::size_t>(top + y) * shown.width + left + x] == line;
    };
    // Where each line lies, in units: below each row, right of each column.
    const int rowsShown =
        GridRows::kFixedRows + static_cast<int>(::SendMessageA(gridWindow(), LVM_GETCOUNTPERPAGE, 0, 0));
    std::vector<int> columnLines;
    for (int column = 0, right = 0; column < kColumnCount; ++column) {
        right += form->sgProcs->columnWidth(column);
        columnLines.push_back(right);
        right += GridRows::kGridLineWidth;
    }
    // Down each column, left of its text: one line pixel a row, each alone.
    for (int column = 0; column < kColumnCount; ++column) {
        const int cellLeft = column == 0 ? 0 : columnLines[static_cast<std::size_t>(column - 1)] + 1;
        const int x = scale.toPixels(cellLeft + 1);
        for (int row = 0; row < rowsShown; ++row) {
            const int lineUnit = row * GridRows::kRowPitch + GridRows::kDefaultRowHeight;
            int widest = 0;
            for (int y = scale.toPixels(row * GridRows::kRowPitch + 1), run = 0;
                 y < std::min<int>(scale.toPixels((row + 1) * GridRows::kRowPitch + 1), client.bottom); ++y) {
                run = isLine(x, y) ? run + 1 : 0;
                widest = std::max(widest, run);
            }
            EXPECT_EQ(widest, 1) << "the line at unit " << lineUnit << " below row " << row << ", column " << column;
        }
    }
    // Across each row, above its text: one line pixel right of each column.
    for (int row = 0; row < rowsShown; ++row) {
        const int y = scale.toPixels(row * GridRows::kRowPitch + 1);
        for (int column = 0; column < kColumnCount; ++column) {
            const int lineUnit = columnLines[static_cast<std::size_t>(column)];
            int widest = 0;
            for (int x = scale.toPixels(lineUnit - 1), run = 0;
                 x < std::min<int>(scale.toPixels(lineUnit + 2), client.right); ++x) {
                run = isLine(x, y) ? run + 1 : 0;
                widest = std::max(widest, run);
            }
            EXPECT_EQ(widest, 1) << "the line at unit " << lineUnit << " right of column " << column << ", row " << row;
        }
    }
}

// WM_DPICHANGED: the window moved onto a monitor of another DPI.
TEST_F(DenseScreenTest, FollowsAChangeOfDpiInLayoutFontsAndPresses) {
    const win32::DpiScale before = form->scale();
    const win32::DpiScale after(before.dpi() == 96 ? 144 : 96);
    RECT frame;
    ::GetWindowRect(form->Handle, &frame);
    const SIZE outer =
        win32::outerSizeFor({after.toPixels(TForm1::kClientWidth), after.toPixels(TForm1::kClientHeight)},
                            WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, after);
    RECT suggested{frame.left, frame.top, frame.left + outer.cx, frame.top + outer.cy};
    ::SendMessageA(form->Handle, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(after.dpi(), after.dpi()),
                   reinterpret_cast<LPARAM>(&suggested));

    EXPECT_EQ(form->scale(), after);
    EXPECT_EQ(form->sgProcs->scale(), after);
    ::GetWindowRect(form->Handle, &frame);
    EXPECT_EQ(frame.right - frame.left, outer.cx);
    EXPECT_EQ(frame.bottom - frame.top, outer.cy);
    EXPECT_EQ(stripHeight(), after.toPixels(TForm1::kStripHeight));
    EXPECT_EQ(gridFontHeight(), -after.toFontPixels(11));
    // A press on the last pixel of row 3's band lands on row 3.
    pressAt(WM_RBUTTONDOWN, MK_RBUTTON, after.toPixels(30), after.toPixels(4 * GridRows::kRowPitch) - 1);
    EXPECT_EQ(grid().selectedRows(), std::vector<int>{3});
}

}  // namespace
}  // namespace tervane::testing
