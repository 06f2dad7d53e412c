#pragma once

#include "monitor/ExecutableNameRule.h"

#include <string>
#include <string_view>

namespace tervane::win32 {

// A Windows name is UTF-16 that need not be well-formed: the program keeps
// it as bytes in a generalized UTF-8 (WTF-8) where a surrogate without its
// other half is the three bytes of its own code point. Every UTF-16 text
// has bytes of its own, so that two names that differ never become one.
// WideCharToMultiByte cannot: it turns every lone surrogate into U+FFFD.
std::string bytesFromWide(std::u16string_view text);

// The UTF-16 text of bytesFromWide's bytes, exactly. Other bytes, which no
// name read from Windows gives, come out one U+FFFD a byte.
std::u16string wideFromBytes(std::string_view bytes);

// The hide list's comparison of two names: equal when CompareStringW under
// the user's default locale, ignoring case, finds them equal and they differ
// in nothing but letter case (CompareStringOrdinal, ignoring case). The
// locale's comparison alone passes over characters it gives no weight, so
// that "n\u034Fm.exe" would match "nm.exe".
bool wideNamesEqualIgnoringCase(std::string_view a, std::string_view b);

// Names from the ToolHelp snapshot: the directory ends at the last backslash.
inline constexpr ExecutableNameRule kWin32ExecutableNameRule{'\\', false};

}  // namespace tervane::win32
