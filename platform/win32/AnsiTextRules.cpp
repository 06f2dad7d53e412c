#include "AnsiTextRules.h"

#include <windows.h>

namespace tervane::win32 {

bool isDbcsLeadByte(unsigned char byte) { return ::IsDBCSLeadByte(byte) != FALSE; }

bool ansiNamesEqualIgnoringCase(std::string_view a, std::string_view b) {
    // Names longer than an int can count are not executable names.
    return ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                            static_cast<int>(b.size())) == CSTR_EQUAL;
}

}  // namespace tervane::win32
