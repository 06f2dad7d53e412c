#include "DisplayText.h"

#include "DisplayTextTable.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace tervane {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';

void appendUtf16(std::u16string& text, char32_t codePoint) {
    if (showsAsReplacement(codePoint)) {
        text += kReplacement;
    } else if (codePoint < 0x10000) {
        text += static_cast<char16_t>(codePoint);
    } else {
        codePoint -= 0x10000;
        text += static_cast<char16_t>(0xD800 + (codePoint >> 10));
        text += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    }
}

// The bytes a UTF-8 sequence led by `lead` takes, and the range its second
// byte must lie in (which rules out overlong forms, surrogates and code
// points past U+10FFFF); 0 for a byte that cannot lead.
struct Sequence {
    int length;
    unsigned char secondLow;
    unsigned char secondHigh;
};

constexpr Sequence sequenceLedBy(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (lead == 0xE0) {
        return {3, 0xA0, 0xBF};
    }
    if (lead == 0xED) {
        return {3, 0x80, 0x9F};
    }
    if (lead >= 0xE1 && lead <= 0xEF) {
        return {3, 0x80, 0xBF};
    }
    if (lead == 0xF0) {
        return {4, 0x90, 0xBF};
    }
    if (lead >= 0xF1 && lead <= 0xF3) {
        return {4, 0x80, 0xBF};
    }
    if (lead == 0xF4) {
        return {4, 0x80, 0x8F};
    }
    return {0, 0, 0};
}

template <std::size_t N>
bool inTable(const std::array<display_text::CodePointRange, N>& table, char32_t codePoint) {
    // The first range whose end is at or past the code point.
    const auto* range = std::lower_bound(table.begin(), table.end(), codePoint,
                                         [](const display_text::CodePointRange& r, char32_t c) { return r.last < c; });
    return range != table.end() && range->first <= codePoint;
}

// Every blank is one UTF-16 unit, so the ends of the shown text are read
// unit by unit. A blank that shows as U+FFFD anyway (a tab, a line
// separator) ends the run: the blank beside it no longer ends the text.
void replaceBlankEnds(std::u16string& shown) {
    std::size_t first = 0;
    while (first < shown.size() && isBlank(shown[first])) {
        shown[first++] = kReplacement;
    }
    for (std::size_t last = shown.size(); last > first && isBlank(shown[last - 1]); --last) {
        shown[last - 1] = kReplacement;
    }
}

}  // namespace

bool showsAsReplacement(char32_t codePoint) { return inTable(display_text::kShownAsReplacement, codePoint); }

bool isBlank(char32_t codePoint) { return inTable(display_text::kBlank, codePoint); }

std::u16string displayTextFromUtf8(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead < 0x80) {
            appendUtf16(text, lead);
            ++at;
            continue;
        }
        const Sequence sequence = sequenceLedBy(lead);
        if (sequence.length == 0) {
            text += kReplacement;
            ++at;
            continue;
        }
        char32_t codePoint = lead & (0xFF >> (sequence.length + 1));
        std::size_t next = at + 1;
        bool complete = true;
        for (int i = 1; i < sequence.length; ++i, ++next) {
            const unsigned char low = i == 1 ? sequence.secondLow : 0x80;
            const unsigned char high = i == 1 ? sequence.secondHigh : 0xBF;
            if (next >= bytes.size() || static_cast<unsigned char>(bytes[next]) < low ||
                static_cast<unsigned char>(bytes[next]) > high) {
                complete = false;
                break;
            }
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(bytes[next]) & 0x3F);
        }
        // An ill-formed sequence shows as one U+FFFD for the bytes that could
        // begin it; the byte that broke it starts afresh.
        if (complete) {
            appendUtf16(text, codePoint);
        } else {
            text += kReplacement;
        }
        at = next;
    }
    replaceBlankEnds(text);
    return text;
}

std::u16string displayTextFromUtf16(std::u16string_view text) {
    std::u16string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF) {
            appendUtf16(shown, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[at + 1] - 0xDC00));
            ++at;
        } else if (high || low) {
            shown += kReplacement;
        } else {
            appendUtf16(shown, unit);
        }
    }
    replaceBlankEnds(shown);
    return shown;
}

}  // namespace tervane
