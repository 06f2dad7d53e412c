/*
 * Paints the grid from the cells, the column widths and the row state in rows_. Each pass fills a
 * memory bitmap with the background, draws the rows in view and then the header, and copies the
 * result to the target. Painting changes none of the grid's state.
 */
#include "StringGrid.h"

namespace tervane::win32 {
namespace {

constexpr int kTextIndent = 2;

// Opaque text output of no characters fills the rectangle with the background colour, so no brush
// has to be made and freed.
void fill(HDC target, const RECT& area, int systemColour) {
    ::SetBkColor(target, ::GetSysColor(systemColour));
    ::ExtTextOutA(target, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
}

}  // namespace

// Drawn off screen and copied in one go, so a tick never flickers.
void StringGrid::paint(HDC target, const RECT& client) const {
    const HDC canvas = ::CreateCompatibleDC(target);
    // Made from the target, because a fresh memory DC holds a monochrome bitmap and would give
    // another.
    const HBITMAP bitmap = ::CreateCompatibleBitmap(target, client.right, client.bottom);
    // The old objects are kept to be put back at the end: a bitmap still selected into a DC cannot
    // be deleted.
    const HGDIOBJ oldBitmap = ::SelectObject(canvas, bitmap);
    const HGDIOBJ oldFont = ::SelectObject(canvas, font_);
    fill(canvas, client, COLOR_WINDOW);

    const RowSelection selected = rows_.selection();
    const bool focused = ::GetFocus() == handle();
    // One row more than visibleRows(), capped at the last row: from row 1 with 10 visible, rows 1
    // to 11.
    const int lastRow = std::min(rowCount() - 1, rows_.topRow() + rows_.visibleRows());
    auto drawRow = [&](int row, int top) {
        const bool header = row < GridRows::kFixedRows;
        const bool highlighted = !header && row >= selected.top && row <= selected.bottom;
        const int background = header ? COLOR_BTNFACE : highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW;
        ::SetTextColor(canvas, ::GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        int left = -scrollX_;
        for (int column = 0; column < kColumnCount; ++column) {
            const int width = widths_[static_cast<std::size_t>(column)];
            const RECT area{left, top, left + width, top + GridRows::kDefaultRowHeight};
            const std::string& text = cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            ::SetBkColor(canvas, ::GetSysColor(background));
            ::ExtTextOutA(canvas, left + kTextIndent, top + kTextIndent, ETO_OPAQUE | ETO_CLIPPED, &area, text.data(),
                          static_cast<UINT>(text.size()), nullptr);
            const RECT verticalLine{area.right, top, area.right + GridRows::kGridLineWidth, top + GridRows::kRowPitch};
            fill(canvas, verticalLine, COLOR_BTNSHADOW);
            // The next column starts after the line: unscrolled, a 62 px first column and its 1 px
            // line put the second at 63.
            left = verticalLine.right;
        }
        const RECT horizontalLine{0, top + GridRows::kDefaultRowHeight, left, top + GridRows::kRowPitch};
        fill(canvas, horizontalLine, COLOR_BTNSHADOW);
        if (focused && row == rows_.focusedRow()) {
            RECT focus{-scrollX_, top, left - GridRows::kGridLineWidth, top + GridRows::kDefaultRowHeight};
            ::DrawFocusRect(canvas, &focus);
        }
    };
    for (int row = rows_.topRow(); row <= lastRow; ++row) {
        drawRow(row, rows_.rowTop(row));
    }
    // Last, so that the header covers anything drawn in its strip.
    drawRow(0, 0);

    ::BitBlt(target, 0, 0, client.right, client.bottom, canvas, 0, 0, SRCCOPY);
    ::SelectObject(canvas, oldFont);
    ::SelectObject(canvas, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(canvas);
}

}  // namespace tervane::win32
