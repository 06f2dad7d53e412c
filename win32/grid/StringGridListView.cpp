// The grid answers the list view's reading messages, so that screen
// readers and outside programs read its cells as they read any list view:
// the W messages give the text a cell shows, the A messages the same text
// in the ANSI code page.
#include "CellText.h"
#include "StringGrid.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace tervane::win32 {
namespace {

// Copies `text` into a caller's buffer, cut to fit; gives the length copied.
int copyText(const std::string& text, char* buffer, int capacity) {
    if (buffer == nullptr || capacity <= 0) {
        return 0;
    }
    const int length = std::min(static_cast<int>(text.size()), capacity - 1);
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(length));
    buffer[length] = '\0';
    return length;
}

int copyText(const std::wstring& text, wchar_t* buffer, int capacity) {
    if (buffer == nullptr || capacity <= 0) {
        return 0;
    }
    const int length = std::min(static_cast<int>(text.size()), capacity - 1);
    std::wmemcpy(buffer, text.data(), static_cast<std::size_t>(length));
    buffer[length] = L'\0';
    return length;
}

// LVM_GETITEMTEXTA or W: the text of a data cell, made from its bytes by `text`.
template <typename Item, typename Text>
LRESULT itemText(const StringGrid& grid, int item, int items, Item* request, Text text) {
    if (request == nullptr || item < 0 || item >= items || request->iSubItem < 0 || request->iSubItem >= kColumnCount) {
        return 0;
    }
    return copyText(text(grid.cell(request->iSubItem, item + GridRows::kFixedRows)), request->pszText,
                    request->cchTextMax);
}

// LVM_GETCOLUMNA or W: a header cell's text, made by `text`, and its width.
template <typename Column, typename Text>
LRESULT column(const StringGrid& grid, int index, Column* request, Text text) {
    if (request == nullptr || index < 0 || index >= kColumnCount) {
        return FALSE;
    }
    if (request->mask & LVCF_TEXT) {
        copyText(text(grid.cell(index, 0)), request->pszText, request->cchTextMax);
    }
    // A list view gives its widths in pixels.
    if (request->mask & LVCF_WIDTH) {
        request->cx = grid.scale().toPixels(grid.columnWidth(index));
    }
    return TRUE;
}

}  // namespace

bool StringGrid::answerListViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) const {
    const int items = rowCount() - GridRows::kFixedRows;
    const auto item = static_cast<int>(wParam);
    const RowSelection selected = rows_.selection();
    auto stateOf = [&](int index) {
        const int row = index + GridRows::kFixedRows;
        UINT state = 0;
        if (row >= selected.top && row <= selected.bottom) {
            state |= LVIS_SELECTED;
        }
        if (row == rows_.focusedRow()) {
            state |= LVIS_FOCUSED;
        }
        return state;
    };
    switch (message) {
    case LVM_GETITEMCOUNT:
        result = items;
        return true;
    case LVM_GETTOPINDEX:
        result = rows_.topRow() - GridRows::kFixedRows;
        return true;
    case LVM_GETCOUNTPERPAGE:
        result = rows_.visibleRows();
        return true;
    case LVM_GETITEMSTATE:
        result = item >= 0 && item < items ? static_cast<LRESULT>(stateOf(item) & static_cast<UINT>(lParam)) : 0;
        return true;
    case LVM_GETNEXTITEM: {
        result = -1;
        const UINT wanted = static_cast<UINT>(LOWORD(lParam)) & (LVNI_SELECTED | LVNI_FOCUSED);
        for (int index = std::max(item + 1, 0); index < items; ++index) {
            if ((stateOf(index) & wanted) == wanted) {
                result = index;
                break;
            }
        }
        return true;
    }
    case LVM_GETITEMTEXTA:
        result = itemText(*this, item, items, reinterpret_cast<LVITEMA*>(lParam),
                          [](const std::string& bytes) { return ansiCellText(bytes); });
        return true;
    case LVM_GETITEMTEXTW:
        result = itemText(*this, item, items, reinterpret_cast<LVITEMW*>(lParam),
                          [](const std::string& bytes) { return cellText(bytes); });
        return true;
    case LVM_GETCOLUMNA:
        result = column(*this, item, reinterpret_cast<LVCOLUMNA*>(lParam),
                        [](const std::string& bytes) { return ansiCellText(bytes); });
        return true;
    case LVM_GETCOLUMNW:
        result = column(*this, item, reinterpret_cast<LVCOLUMNW*>(lParam),
                        [](const std::string& bytes) { return cellText(bytes); });
        return true;
    default:
        return false;
    }
}

}  // namespace tervane::win32
