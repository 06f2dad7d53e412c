#pragma once

#include <string>
#include <string_view>

namespace tervane::win32 {

// The text a cell shows for its bytes: the exact UTF-16 text they keep
// (platform/win32/WideNames.h), shown by the rule both windows follow
// (monitor/DisplayText.h).
std::wstring cellText(std::string_view bytes);

// The same text in the ANSI code page, for the list view's A messages:
// characters the code page lacks come out as the system maps them.
std::string ansiCellText(std::string_view bytes);

}  // namespace tervane::win32
