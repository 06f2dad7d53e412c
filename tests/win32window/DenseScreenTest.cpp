// The window at the screen's DPI: ctest runs this at 96, 144 and 192 dpi
// (TERVANE_WINE_DPI), and the layout in units must come out scaled alike.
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
// lines right of the columns, fall on the pixels whose units are the lines'.
TEST_F(DenseScreenTest, DrawsTheGridLinesWhereItsPressesPlaceThem) {
    const win32::DpiScale scale = form->scale();
    ::UpdateWindow(gridWindow());
    const HDC screen = ::GetDC(gridWindow());
    const COLORREF line = ::GetSysColor(COLOR_BTNSHADOW);
    const auto isLine = [&](int x, int y) { return ::GetPixel(screen, x, y) == line; };
    // Down column 0, left of its text, over the header and four rows.
    const int x = scale.toPixels(1);
    for (int y = 0; y < scale.toPixels(5 * GridRows::kRowPitch); ++y) {
        EXPECT_EQ(isLine(x, y), scale.toUnits(y) % GridRows::kRowPitch == GridRows::kDefaultRowHeight) << "y " << y;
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
        const bool expected = std::find(lineUnits.begin(), lineUnits.end(), scale.toUnits(x)) != lineUnits.end();
        EXPECT_EQ(isLine(x, y), expected) << "x " << x;
    }
    ::ReleaseDC(gridWindow(), screen);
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
