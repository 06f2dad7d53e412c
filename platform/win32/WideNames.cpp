/*
 * Converts names between UTF-16 and a byte form that keeps lone surrogates, and compares names
 * held in that form. On the way to bytes a surrogate pair is joined into one code point before it
 * is encoded. On the way back sequences are decoded one at a time, and code points above U+FFFF
 * are split into pairs again. The comparison rebuilds the UTF-16 of both names first, because the
 * Windows functions take that.
 */
#include "WideNames.h"

#include <windows.h>

namespace tervane::win32 {
namespace {

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A lone surrogate takes the three-byte branch like any other value there: 0xD800 becomes ED A0
// 80.
void appendBytes(std::string& bytes, char32_t codePoint) {
    if (codePoint < 0x80) {
        bytes += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        bytes += static_cast<char>(0xC0 | (codePoint >> 6));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        bytes += static_cast<char>(0xE0 | (codePoint >> 12));
        bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (codePoint >> 18));
        bytes += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

void appendUnits(std::u16string& text, char32_t codePoint) {
    if (codePoint < 0x10000) {
        text += static_cast<char16_t>(codePoint);
    } else {
        // The 20 bits left are split ten and ten: U+1F600 leaves 0xF600, which gives 0xD83D and
        // 0xDE00.
        codePoint -= 0x10000;
        text += static_cast<char16_t>(0xD800 + (codePoint >> 10));
        text += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    }
}

// The code point of the sequence at `at`, surrogates included, and how many
// bytes it takes; 0 bytes for one that is not the shortest form of a code
// point up to U+10FFFF.
struct Decoded {
    char32_t codePoint;
    std::size_t length;
};

Decoded decodeAt(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 0;
    char32_t codePoint = 0;
    if (lead < 0x80) {
        return {lead, 1};
    }
    // 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could only start an overlong one,
    // so none of them is a lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return {0, 0};
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (at + length > bytes.size()) {
        return {0, 0};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[at + i]);
        if ((next & 0xC0) != 0x80) {
            return {0, 0};
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // The lead byte alone does not rule out overlong or too large values: E0 80 80 decodes to 0,
    // below 0x800, and F4 90 80 80 to 0x110000.
    const char32_t shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (codePoint < shortest || codePoint > 0x10FFFF) {
        return {0, 0};
    }
    return {codePoint, length};
}

// Both comparison functions return 0 on failure, which is not CSTR_EQUAL, so a failed comparison
// counts as different.
bool compareEqual(int result) { return result == CSTR_EQUAL; }

}  // namespace

std::string bytesFromWide(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char32_t unit = text[at];
        if (isHighSurrogate(unit) && at + 1 < text.size() && isLowSurrogate(text[at + 1])) {
            appendBytes(bytes, 0x10000 + ((unit - 0xD800) << 10) + (text[at + 1] - 0xDC00));
            // The low half is already written with its pair; without this step it would be written
            // again as a lone surrogate.
            ++at;
        } else {
            appendBytes(bytes, unit);
        }
    }
    return bytes;
}

std::u16string wideFromBytes(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const Decoded decoded = decodeAt(bytes, at);
        if (decoded.length == 0) {
            text += u'\uFFFD';
            // Moving on by one byte lets a valid sequence right after the bad byte still be
            // decoded.
            ++at;
        } else {
            appendUnits(text, decoded.codePoint);
            at += decoded.length;
        }
    }
    return text;
}

bool wideNamesEqualIgnoringCase(std::string_view a, std::string_view b) {
    const std::u16string unitsA = wideFromBytes(a);
    const std::u16string unitsB = wideFromBytes(b);
    const std::wstring wideA(unitsA.begin(), unitsA.end());
    const std::wstring wideB(unitsB.begin(), unitsB.end());
    const wchar_t* textA = wideA.c_str();
    const wchar_t* textB = wideB.c_str();
    // Names longer than an int can count are not executable names.
    const auto lengthA = static_cast<int>(wideA.size());
    const auto lengthB = static_cast<int>(wideB.size());
    return compareEqual(::CompareStringOrdinal(textA, lengthA, textB, lengthB, TRUE)) &&
           compareEqual(::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, textA, lengthA, textB, lengthB));
}

}  // namespace tervane::win32
