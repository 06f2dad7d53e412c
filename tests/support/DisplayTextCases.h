#pragma once

#include <string>
#include <string_view>

namespace tervane::testing {

// The text a name shows, for both windows: one table over byte strings and
// one over code points. The rule is monitor/DisplayText.h.

// Names as the kernel may hand them over (UTF-8, at most 15 bytes as a task
// name is) and the text their cell shows: one line, in its own order, never
// posing as another name.
struct DisplayTextCase {
    const char* what;
    std::string_view bytes;
    std::u16string_view shown;
};

inline constexpr DisplayTextCase kDisplayTextCases[] = {
    {"plain", "bash", u"bash"},
    {"letters beyond ASCII", "gr\xc3\xbc\xc3\x9f dich", u"gr\u00fc\u00df dich"},
    // A blank at either end draws as nothing: "NAME " would look like "NAME".
    // Blanks inside a name stay.
    {"space inside stays", "Web Content", u"Web Content"},
    {"trailing space", "Web Content ", u"Web Content\uFFFD"},
    {"leading space", " sshd", u"\uFFFDsshd"},
    {"spaces at both ends", "  sshd  ", u"\uFFFD\uFFFDsshd\uFFFD\uFFFD"},
    {"no-break space inside stays", "NA\xc2\xa0ME", u"NA\u00a0ME"},
    {"no-break space at the end", "NAME\xc2\xa0", u"NAME\uFFFD"},
    {"ideographic space inside stays", "\xe4\xbb\xbb\xe3\x80\x80\xe5\x8a\xa1", u"\u4efb\u3000\u52a1"},
    {"ideographic space at the end", "NAME\xe3\x80\x80", u"NAME\uFFFD"},
    {"Braille blank inside stays", "NA\xe2\xa0\x80ME", u"NA\u2800ME"},
    {"Braille blank at the end", "NAME\xe2\xa0\x80", u"NAME\uFFFD"},
    {"en space at the start", "\xe2\x80\x82NAME", u"\uFFFDNAME"},
    {"blanks only", "   ", u"\uFFFD\uFFFD\uFFFD"},
    {"mixed blanks only", " \xc2\xa0\xe3\x80\x80\xe2\xa0\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    // The tab shows as U+FFFD anyway, and the space before it no longer ends the name.
    {"space before a tab at the end", "NAME \t", u"NAME \uFFFD"},
    {"parentheses and fake fields", ") S 1 1 1 1 1 1", u") S 1 1 1 1 1 1"},
    // A task name is never a path: this is not sshd.
    {"name that looks like a path", "/bin/sshd", u"/bin/sshd"},
    {"invalid bytes", "bad \xff (", u"bad \uFFFD ("},
    {"character cut short", "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3",
     u"\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\uFFFD"},
    // One U+FFFD for each part of a broken sequence that could begin it.
    {"sequences broken off", "\xe2\x80x\xf0\x9f\x98", u"\uFFFDx\uFFFD"},
    {"overlong form and surrogate", "\xc0\xaf\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"past the last code point", "\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"line breaks", "two\nlines\r\n", u"two\uFFFDlines\uFFFD\uFFFD"},
    {"tab", "a\tb", u"a\uFFFDb"},
    {"terminal escapes", "\x1b[31mred\x07\x7f", u"\uFFFD[31mred\uFFFD\uFFFD"},
    {"C1 control in UTF-8",
     "a\xc2\x85"
     "b",
     u"a\uFFFDb"},
    {"line and paragraph separators",
     "a\xe2\x80\xa8"
     "b\xe2\x80\xa9"
     "c",
     u"a\uFFFDb\uFFFDc"},
    // Each would reorder what follows it: "\u202Edhss" draws as "sshd".
    {"right-to-left override",
     "\xe2\x80\xae"
     "dhss",
     u"\uFFFDdhss"},
    {"override before an extension", "evil\xe2\x80\xaetxt.exe", u"evil\uFFFDtxt.exe"},
    {"embeddings and pop",
     "\xe2\x80\xaa"
     "a\xe2\x80\xab"
     "b\xe2\x80\xac"
     "c\xe2\x80\xad",
     u"\uFFFDa\uFFFDb\uFFFDc\uFFFD"},
    {"isolates",
     "\xe2\x81\xa6"
     "a\xe2\x81\xa7"
     "b\xe2\x81\xa8"
     "c\xe2\x81\xa9",
     u"\uFFFDa\uFFFDb\uFFFDc\uFFFD"},
    {"marks",
     "\xe2\x80\x8e"
     "a\xe2\x80\x8f"
     "b\xd8\x9c"
     "c",
     u"\uFFFDa\uFFFDb\uFFFDc"},
    // Characters that draw nothing: "ss" + U+200B + "hd" draws as "sshd".
    {"zero-width space", "ss\xe2\x80\x8bhd", u"ss\uFFFDhd"},
    {"joiners and word joiner",
     "s\xe2\x80\x8c"
     "s\xe2\x80\x8d"
     "h\xe2\x81\xa0"
     "d",
     u"s\uFFFDs\uFFFDh\uFFFDd"},
    // A byte order mark at the start is a character of the name, not dropped.
    {"byte order mark and soft hyphen",
     "\xef\xbb\xbf"
     "ss\xc2\xad"
     "hd",
     u"\uFFFDss\uFFFDhd"},
    {"combining grapheme joiner", "ss\xcd\x8fhd", u"ss\uFFFDhd"},
    {"variation selectors", "s\xef\xb8\x80s\xef\xb8\x8fhd", u"s\uFFFDs\uFFFDhd"},
    {"variation selector beyond the first plane", "ss\xf3\xa0\x84\x80hd", u"ss\uFFFDhd"},
    {"Mongolian free variation selectors", "s\xe1\xa0\x8bs\xe1\xa0\x8fhd", u"s\uFFFDs\uFFFDhd"},
    {"Khmer inherent vowels", "s\xe1\x9e\xb4s\xe1\x9e\xb5hd", u"s\uFFFDs\uFFFDhd"},
    {"Hangul fillers", "\xe1\x85\x9f\xe1\x85\xa0\xe3\x85\xa4\xef\xbe\xa0", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    // Beyond the first plane a character is two UTF-16 units: one stand-in.
    {"tag characters", "sshd\xf3\xa0\x80\x81\xf3\xa0\x81\xa1", u"sshd\uFFFD\uFFFD"},
    {"letters beyond the first plane stay", "\xf0\x9d\x90\x80x", u"\U0001D400x"},
    {"right-to-left letters stay", "\xd7\x90\xd7\x91 1", u"\u05d0\u05d1 1"},
    {"marks that draw stay", "e\xcc\x81sshd", u"e\u0301sshd"},
    {"CJK and emoji stay", "\xe4\xb8\xad\xf0\x9f\x98\x80", u"\u4e2d\U0001F600"},
    {"Hangul letters stay", "\xe1\x84\x80\xe1\x85\xa1\xea\xb0\x80", u"\u1100\u1161\uac00"},
};

// Code points, a range at a time, and whether each shows as U+FFFD. The
// ranges that stay lie next to those that go, to catch an edge off by one.
struct CodePointCase {
    const char* what;
    char32_t first;
    char32_t last;
    bool replaced;
};

inline constexpr CodePointCase kCodePointCases[] = {
    {"C0 controls", 0x0000, 0x001F, true},
    {"printable ASCII", 0x0020, 0x007E, false},
    {"delete and C1 controls", 0x007F, 0x009F, true},
    {"Latin-1 before the soft hyphen", 0x00A0, 0x00AC, false},
    {"soft hyphen", 0x00AD, 0x00AD, true},
    {"Latin-1 after the soft hyphen", 0x00AE, 0x00FF, false},
    {"combining marks before the grapheme joiner", 0x0300, 0x034E, false},
    {"combining grapheme joiner", 0x034F, 0x034F, true},
    {"combining marks after the grapheme joiner", 0x0350, 0x036F, false},
    {"Hebrew letters", 0x05D0, 0x05EA, false},
    {"Arabic number signs", 0x0600, 0x0605, true},
    {"Arabic letter mark", 0x061C, 0x061C, true},
    {"Arabic letters", 0x0621, 0x064A, false},
    {"Hangul initial consonants", 0x1100, 0x115E, false},
    {"Hangul choseong and jungseong fillers", 0x115F, 0x1160, true},
    {"Hangul vowels and final consonants", 0x1161, 0x11FF, false},
    {"Khmer letters", 0x1780, 0x17B3, false},
    {"Khmer inherent vowels", 0x17B4, 0x17B5, true},
    {"Khmer vowel signs", 0x17B6, 0x17D3, false},
    {"Mongolian punctuation", 0x1800, 0x180A, false},
    {"Mongolian variation selectors and vowel separator", 0x180B, 0x180F, true},
    {"Mongolian digits", 0x1810, 0x1819, false},
    {"spaces", 0x2000, 0x200A, false},
    {"zero-width characters and directional marks", 0x200B, 0x200F, true},
    {"dashes and quotation marks", 0x2010, 0x2027, false},
    {"line and paragraph separators, embeddings and overrides", 0x2028, 0x202E, true},
    {"narrow space to medium mathematical space", 0x202F, 0x205F, false},
    {"word joiner, invisible operators, isolates and deprecated format", 0x2060, 0x206F, true},
    {"Hangul compatibility letters before the filler", 0x3131, 0x3163, false},
    {"Hangul filler", 0x3164, 0x3164, true},
    {"Hangul compatibility letters after the filler", 0x3165, 0x318E, false},
    {"CJK ideographs", 0x4E00, 0x9FFF, false},
    {"Hangul syllables", 0xAC00, 0xD7A3, false},
    {"variation selectors", 0xFE00, 0xFE0F, true},
    {"vertical forms", 0xFE10, 0xFE19, false},
    {"byte order mark", 0xFEFF, 0xFEFF, true},
    {"halfwidth Hangul filler", 0xFFA0, 0xFFA0, true},
    {"halfwidth Hangul letters", 0xFFA1, 0xFFBE, false},
    {"interlinear annotation", 0xFFF9, 0xFFFB, true},
    {"object and replacement characters", 0xFFFC, 0xFFFD, false},
    {"shorthand format controls", 0x1BCA0, 0x1BCA3, true},
    {"musical symbols", 0x1D100, 0x1D172, false},
    {"musical format controls", 0x1D173, 0x1D17A, true},
    {"mathematical letters", 0x1D400, 0x1D44F, false},
    {"emoji", 0x1F300, 0x1F64F, false},
    {"tags", 0xE0000, 0xE007F, true},
    {"variation selectors supplement", 0xE0100, 0xE01EF, true},
};

// Code points, a range at a time, and whether each is a blank: shown as
// U+FFFD where it starts or ends a name. Blanks lie next to what stays.
struct BlankCase {
    const char* what;
    char32_t first;
    char32_t last;
    bool blank;
};

inline constexpr BlankCase kBlankCases[] = {
    {"tab to carriage return", 0x0009, 0x000D, true},
    {"space", 0x0020, 0x0020, true},
    {"printable ASCII after the space", 0x0021, 0x007E, false},
    {"next line", 0x0085, 0x0085, true},
    {"no-break space", 0x00A0, 0x00A0, true},
    {"Latin-1 after the no-break space", 0x00A1, 0x00FF, false},
    {"Ogham space mark", 0x1680, 0x1680, true},
    {"Ogham letters", 0x1681, 0x169A, false},
    {"spaces", 0x2000, 0x200A, true},
    {"zero-width characters, marks, dashes and quotation marks", 0x200B, 0x2027, false},
    {"line and paragraph separators", 0x2028, 0x2029, true},
    {"embeddings and overrides", 0x202A, 0x202E, false},
    {"narrow no-break space", 0x202F, 0x202F, true},
    {"punctuation before the mathematical space", 0x2030, 0x205E, false},
    {"medium mathematical space", 0x205F, 0x205F, true},
    {"arrows before the Braille blank", 0x27F0, 0x27FF, false},
    {"Braille blank", 0x2800, 0x2800, true},
    {"Braille patterns", 0x2801, 0x28FF, false},
    {"ideographic space", 0x3000, 0x3000, true},
    {"CJK punctuation", 0x3001, 0x303F, false},
};

// Code point `c` as UTF-8 and as UTF-16.
inline std::string utf8Of(char32_t c) {
    std::string bytes;
    if (c < 0x80) {
        bytes += static_cast<char>(c);
    } else if (c < 0x800) {
        bytes += static_cast<char>(0xC0 | (c >> 6));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes += static_cast<char>(0xE0 | (c >> 12));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (c >> 18));
        bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    return bytes;
}

inline std::u16string utf16Of(char32_t c) {
    if (c < 0x10000) {
        return std::u16string(1, static_cast<char16_t>(c));
    }
    c -= 0x10000;
    return {static_cast<char16_t>(0xD800 + (c >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
}

// What code point `c` shows as, in a case of the table.
inline std::u16string shownFor(const CodePointCase& entry, char32_t c) {
    return entry.replaced ? std::u16string(u"\uFFFD") : utf16Of(c);
}

// Text with everything outside printable ASCII spelled as \uXXXX, so that
// a failed comparison shows what differs.
inline std::string visible(std::u16string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char16_t unit : text) {
        if (unit >= 0x20 && unit < 0x7F) {
            out += static_cast<char>(unit);
        } else {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) {
                out += kDigits[(unit >> shift) & 0xF];
            }
        }
    }
    return out;
}

}  // namespace tervane::testing
