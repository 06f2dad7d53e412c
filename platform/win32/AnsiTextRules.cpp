/*
 * Passes text to the Windows ANSI functions and turns their results into plain C++ values, keeping
 * no state between calls.
 */
#include "AnsiTextRules.h"

#include <windows.h>

namespace tervane::win32 {

bool isDbcsLeadByte(unsigned char byte) { return ::IsDBCSLeadByte(byte) != FALSE; }

bool ansiNamesEqualIgnoringCase(std::string_view a, std::string_view b) {
    // Names longer than an int can count are not executable names.
    return ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                            static_cast<int>(b.size())) == CSTR_EQUAL;
}

std::wstring wideFromCodePage(std::string_view bytes, unsigned int codePage) {
    // MultiByteToWideChar fails on a length of zero, so empty input never reaches it.
    if (bytes.empty()) {
        return {};
    }
    const int size = static_cast<int>(bytes.size());
    // Without a buffer the call only counts UTF-16 units, and no terminator among them as the
    // length is explicit. A failed count of 0 gives empty text.
    std::wstring text(static_cast<std::size_t>(::MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0)),
                      L'\0');
    if (!text.empty()) {
        ::MultiByteToWideChar(codePage, 0, bytes.data(), size, text.data(), static_cast<int>(text.size()));
    }
    return text;
}

}  // namespace tervane::win32
