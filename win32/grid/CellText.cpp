#include "CellText.h"

#include "monitor/DisplayText.h"
#include "platform/win32/AnsiTextRules.h"

namespace tervane::win32 {

std::wstring cellText(std::string_view bytes, UINT codePage) {
    const std::wstring mapped = wideFromCodePage(bytes, codePage);
    const std::u16string shown = displayTextFromUtf16(std::u16string(mapped.begin(), mapped.end()));
    return {shown.begin(), shown.end()};
}

}  // namespace tervane::win32
