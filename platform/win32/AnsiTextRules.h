#pragma once

#include "monitor/ExecutableNameRule.h"

#include <string>
#include <string_view>

namespace tervane::win32 {

// IsDBCSLeadByte: true for a byte that starts a double-byte character of the
// system's ANSI code page.
bool isDbcsLeadByte(unsigned char byte);

// CompareStringA under the user's default locale, ignoring case, each name
// passed with its full length: the comparison the hide list matches by.
bool ansiNamesEqualIgnoringCase(std::string_view a, std::string_view b);

// MultiByteToWideChar: `bytes` in `codePage` (0, CP_ACP, for the system's
// ANSI code page) as UTF-16. Bytes the code page has no character for come
// out as the system maps them.
std::wstring wideFromCodePage(std::string_view bytes, unsigned int codePage = 0);

// Names from the ToolHelp snapshot: the directory ends at the last backslash
// that is not the trail byte of a double-byte character.
inline constexpr ExecutableNameRule kWin32ExecutableNameRule{'\\', false, &isDbcsLeadByte};

}  // namespace tervane::win32
