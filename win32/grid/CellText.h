#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tervane::win32 {

// The text a cell shows for its bytes: mapped from `codePage` (the system's
// ANSI code page, the names' own, but for tests) to UTF-16, then shown by
// the rule both windows follow (monitor/DisplayText.h), so that a mark of
// code page 1255 or 1256 cannot reorder a name.
std::wstring cellText(std::string_view bytes, UINT codePage = CP_ACP);

}  // namespace tervane::win32
