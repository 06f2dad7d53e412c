/*
 * Turns a cell's bytes into the text the grid displays, as UTF-16 or, through that same text, in
 * the ANSI code page.
 */
#include "CellText.h"

#include "monitor/DisplayText.h"
#include "platform/win32/WideNames.h"

#include <windows.h>

#include <algorithm>

namespace tervane::win32 {

std::wstring cellText(std::string_view bytes) {
    const std::u16string shown = displayTextFromUtf16(wideFromBytes(bytes));
    return {shown.begin(), shown.end()};
}

std::string ansiCellText(std::string_view bytes) {
    const std::wstring shown = cellText(bytes);
    // WideCharToMultiByte treats a length of 0 as an error, so empty text never reaches it.
    if (shown.empty()) {
        return {};
    }
    const int length = static_cast<int>(shown.size());
    // This call only measures; with an explicit length no terminator is counted.
    const int size = ::WideCharToMultiByte(CP_ACP, 0, shown.data(), length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
    if (!text.empty()) {
        ::WideCharToMultiByte(CP_ACP, 0, shown.data(), length, text.data(), size, nullptr, nullptr);
    }
    return text;
}

}  // namespace tervane::win32
