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
void StringGrid::paint(HDC target, const RECT& client) const {
    const HDC canvas = ::CreateCompatibleDC(target);
    const HBITMAP bitmap = ::CreateCompatibleBitmap(target, client.right, client.bottom);
    const HGDIOBJ oldBitmap = ::SelectObject(canvas, bitmap);
    const HGDIOBJ oldFont = ::SelectObject(canvas, font_);
    fill(canvas, client, COLOR_WINDOW);

    const RowSelection selected = rows_.selection();
    const bool focused = ::GetFocus() == handle();
    const int lastRow = std::min(rowCount() - 1, rows_.topRow() + rows_.visibleRows());
    // A rectangle from units (x across the scrolled columns) to pixels.
    auto pixels = [this](int left, int top, int right, int bottom) {
        return RECT{scale_.toPixels(left - scrollX_), scale_.toPixels(top), scale_.toPixels(right - scrollX_),
                    scale_.toPixels(bottom)};
    };
    auto drawRow = [&](int row, int top) {
        const bool header = row < GridRows::kFixedRows;
        const bool highlighted = !header && row >= selected.top && row <= selected.bottom;
        const int background = header ? COLOR_BTNFACE : highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW;
        const int cellBottom = top + GridRows::kDefaultRowHeight;
        const int rowBottom = top + GridRows::kRowPitch;
        ::SetTextColor(canvas, ::GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        int left = 0;
        for (int column = 0; column < kColumnCount; ++column) {
            const int right = left + widths_[static_cast<std::size_t>(column)];
            const RECT area = pixels(left, top, right, cellBottom);
            const std::wstring text = cellText(cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
            ::SetBkColor(canvas, ::GetSysColor(background));
            ::ExtTextOutW(canvas, scale_.toPixels(left + kTextIndent - scrollX_), scale_.toPixels(top + kTextIndent),
                          ETO_OPAQUE | ETO_CLIPPED, &area, text.c_str(), static_cast<UINT>(text.size()), nullptr);
            fill(canvas, pixels(right, top, right + GridRows::kGridLineWidth, rowBottom), COLOR_BTNSHADOW);
            left = right + GridRows::kGridLineWidth;
        }
        fill(canvas, pixels(0, cellBottom, left, rowBottom), COLOR_BTNSHADOW);
        if (focused && row == rows_.focusedRow()) {
            const RECT focus = pixels(0, top, left - GridRows::kGridLineWidth, cellBottom);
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
