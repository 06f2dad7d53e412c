#include "CellText.h"
#include "StringGrid.h"

namespace tervane::win32 {
namespace {

constexpr int kTextIndent = 2;

void fill(HDC target, const RECT& area, int systemColour) {
    ::SetBkColor(target, ::GetSysColor(systemColour));
    ::ExtTextOutA(target, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
}

}  // namespace

// Drawn off screen and copied in one go, so a tick never flickers. Every
// edge is placed in units and drawn at the first pixel at or after it, as
// input converts pixels back, so a press lands in the band drawn under it.
// A grid line is one pixel at any DPI: the last pixel of its unit, whose
// other pixels the cell before it fills, as a press on them lands there.
void StringGrid::paint(HDC target, const RECT& client) const {
    const HDC canvas = ::CreateCompatibleDC(target);
    const HBITMAP bitmap = ::CreateCompatibleBitmap(target, client.right, client.bottom);
    const HGDIOBJ oldBitmap = ::SelectObject(canvas, bitmap);
    const HGDIOBJ oldFont = ::SelectObject(canvas, font_);
    fill(canvas, client, COLOR_WINDOW);

    const RowSelection selected = rows_.selection();
    const bool focused = ::GetFocus() == handle();
    const int lastRow = std::min(rowCount() - 1, rows_.topRow() + rows_.visibleRows());
    // Pixels of a place in units, x across the scrolled columns.
    auto xPixel = [this](int units) { return scale_.toPixels(units - scrollX_); };
    auto linePixel = [this](int units) { return scale_.toPixels(units + GridRows::kGridLineWidth) - 1; };
    auto drawRow = [&](int row, int top) {
        const bool header = row < GridRows::kFixedRows;
        const bool highlighted = !header && row >= selected.top && row <= selected.bottom;
        const int background = header ? COLOR_BTNFACE : highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW;
        const int topPixel = scale_.toPixels(top);
        const int lineY = linePixel(top + GridRows::kDefaultRowHeight);
        ::SetTextColor(canvas, ::GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        int left = 0;
        int lineX = xPixel(0);
        for (int column = 0; column < kColumnCount; ++column) {
            const int right = left + widths_[static_cast<std::size_t>(column)];
            lineX = linePixel(right - scrollX_);
            const RECT area{xPixel(left), topPixel, lineX, lineY};
            const std::wstring text = cellText(cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
            ::SetBkColor(canvas, ::GetSysColor(background));
            ::ExtTextOutW(canvas, xPixel(left + kTextIndent), scale_.toPixels(top + kTextIndent),
                          ETO_OPAQUE | ETO_CLIPPED, &area, text.c_str(), static_cast<UINT>(text.size()), nullptr);
            fill(canvas, RECT{lineX, topPixel, lineX + 1, lineY + 1}, COLOR_BTNSHADOW);
            left = right + GridRows::kGridLineWidth;
        }
        fill(canvas, RECT{xPixel(0), lineY, lineX + 1, lineY + 1}, COLOR_BTNSHADOW);
        if (focused && row == rows_.focusedRow()) {
            const RECT focus{xPixel(0), topPixel, lineX, lineY};
            ::DrawFocusRect(canvas, &focus);
        }
    };
    for (int row = rows_.topRow(); row <= lastRow; ++row) {
        drawRow(row, rows_.rowTop(row));
    }
    drawRow(0, 0);

    ::BitBlt(target, 0, 0, client.right, client.bottom, canvas, 0, 0, SRCCOPY);
    ::SelectObject(canvas, oldFont);
    ::SelectObject(canvas, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(canvas);
}

}  // namespace tervane::win32
