/*
 * Checks the wide name rules at two levels: the comparison wideNamesEqualIgnoringCase, used
 * through HiddenNameList, and the conversions bytesFromWide and wideFromBytes beneath it. Names
 * travel as byte strings, so the cases written in UTF-16 are converted before they reach the list.
 * The comparison is only as exact as that conversion: two texts that gave the same bytes could no
 * longer be told apart, which is why the later tests require distinct bytes and an exact way back.
 */
#include "platform/win32/WideNames.h"

#include "monitor/HiddenNameList.h"
#include "tests/monitor/AsciiNameMatchCases.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tervane::win32 {
namespace {

using testing::kAsciiNameMatchCases;
using testing::NameMatchCase;

// The hide list's entries and names as the snapshot gives them: UTF-16
// text as bytes.
struct WideNameMatchCase {
    const char* what;
    std::u16string_view entry;
    std::u16string_view name;
    bool matches;
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failed case, in
// place of the UTF-16 text.
void PrintTo(const WideNameMatchCase& c, std::ostream* out) { *out << c.what; }

class WideHiddenNameMatchTest : public ::testing::TestWithParam<NameMatchCase> {};

TEST_P(WideHiddenNameMatchTest, MatchesWholeNamesIgnoringCase) {
    const NameMatchCase& c = GetParam();
    HiddenNameList list(&wideNamesEqualIgnoringCase);
    list.add(c.entry);
    // Index 0 is the sole entry; a name that matches nothing gives -1, which makes the left side
    // false.
    EXPECT_EQ(list.indexOf(c.name) == 0, c.matches) << c.entry << " vs " << c.name;
}

INSTANTIATE_TEST_SUITE_P(AsciiNames, WideHiddenNameMatchTest, ::testing::ValuesIn(kAsciiNameMatchCases));
INSTANTIATE_TEST_SUITE_P(ExecutableNames, WideHiddenNameMatchTest,
                         ::testing::Values(NameMatchCase{"VIEWER.EXE", "viewer.exe", true},
                                           NameMatchCase{"VIEWER.EXE", "viewer.ex", false},
                                           NameMatchCase{"viewer.ex", "VIEWER.EXE", false}));

class WideNameMatchTest : public ::testing::TestWithParam<WideNameMatchCase> {};

// Letters beyond ASCII match in either case; characters that the locale's
// comparison gives no weight still tell names apart.
TEST_P(WideNameMatchTest, MatchesWholeNamesIgnoringCaseOnly) {
    const WideNameMatchCase& c = GetParam();
    HiddenNameList list(&wideNamesEqualIgnoringCase);
    // Both sides go through the same conversion, so a case that expects no match also fails if the
    // conversion merges the two names.
    list.add(bytesFromWide(c.entry));
    EXPECT_EQ(list.indexOf(bytesFromWide(c.name)) == 0, c.matches);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Names, WideNameMatchTest, ::testing::Values(
    WideNameMatchCase{"Latin letters in either case", u"\u00c4RGER.EXE", u"\u00e4rger.exe", true},
    WideNameMatchCase{"Greek letters in either case", u"\u03a3\u039f.exe", u"\u03c3\u03bf.EXE", true},
    WideNameMatchCase{"Chinese names alike", u"\u4efb\u52a1.exe", u"\u4efb\u52a1.EXE", true},
    WideNameMatchCase{"Chinese names that differ", u"\u4efb\u52a1.exe", u"\u4efb\u52a0.exe", false},
    WideNameMatchCase{"a name and its question marks", u"\u4efb\u52a1.exe", u"??.exe", false},
    WideNameMatchCase{"grapheme joiner against none", u"n\u034fm.exe", u"nm.exe", false},
    WideNameMatchCase{"word joiner against grapheme joiner", u"n\u2060m.exe", u"n\u034fm.exe", false},
    WideNameMatchCase{"override against a mark", u"n\u202em.exe", u"n\u200em.exe", false},
    WideNameMatchCase{"variation selector against none", u"n\ufe0fm.exe", u"nm.exe", false},
    WideNameMatchCase{"ideographic space against a space", u"n\u3000m.exe", u"n m.exe", false},
    WideNameMatchCase{"en space against a space", u"n\u2002m.exe", u"n m.exe", false},
    WideNameMatchCase{"dotless i against I", u"\u0131.exe", u"I.exe", false},
    WideNameMatchCase{"lone surrogates that differ", u"n\xd800m.exe", u"n\xd801m.exe", false},
    WideNameMatchCase{"lone surrogate against the replacement", u"n\xd800m.exe", u"n\ufffdm.exe", false},
    WideNameMatchCase{"the same lone surrogate", u"n\xdc00m.exe", u"N\xdc00M.exe", true}));
// clang-format on

TEST(WideHiddenNameListTest, FindsTheFirstOfSeveralEntriesInAnyCase) {
    HiddenNameList list(&wideNamesEqualIgnoringCase);
    list.add("top.exe");
    list.add("Viewer.exe");
    list.add("VIEWER.EXE");
    // The search goes by position, not by closeness of case: "Viewer.exe" at 1 is found before
    // "VIEWER.EXE" at 2.
    EXPECT_EQ(list.indexOf("viewer.EXE"), 1);
    EXPECT_EQ(list.indexOf("TOP.EXE"), 0);
    // A name without its extension is only a prefix of entries 1 and 2, so it matches neither.
    EXPECT_EQ(list.indexOf("viewer"), -1);
}

// UTF-16 text as bytes and back: exact, and never two texts as one.
TEST(WideNameBytesTest, KeepEveryTextExactlyAndApart) {
    // The braced texts hold surrogates as plain code units: alone, in reversed order, at the end,
    // and finally as a proper pair. The one with 0xFFFD is there because replacing lone surrogates
    // would give it the same bytes as its neighbours.
    const std::u16string texts[] = {
        u"",
        u"sleeping_child.exe",
        u"\u4efb\u52a1.exe",
        u"\U0001F600.exe",
        {u'n', 0xD800, u'm'},
        {u'n', 0xDBFF, u'm'},
        {u'n', 0xDC00, u'm'},
        {0xDC00, 0xD800},
        {u'n', 0xD800},
        {u'n', 0xFFFD, u'm'},
        {u'n', 0xD83D, 0xDE00},
    };
    std::set<std::string> seen;
    for (const std::u16string& text : texts) {
        const std::string bytes = bytesFromWide(text);
        EXPECT_EQ(wideFromBytes(bytes), text);
        // insert reports false for bytes already in the set, so two texts with one encoding fail
        // here even if each is converted back correctly.
        EXPECT_TRUE(seen.insert(bytes).second) << bytes;
    }
    // Well-formed text is plain UTF-8.
    EXPECT_EQ(bytesFromWide(u"\u4efb\u52a1.exe"), "\xe4\xbb\xbb\xe5\x8a\xa1.exe");
    // The surrogate pair D83D DE00 is joined into one code point and gives four bytes, not three
    // for each half.
    EXPECT_EQ(bytesFromWide(u"\U0001F600"), "\xf0\x9f\x98\x80");
    // A lone surrogate takes the ordinary three-byte pattern: 0xD800 splits into the bits 1101,
    // 100000 and 000000, which give ED, A0 and 80. Strict UTF-8 does not allow this form.
    EXPECT_EQ(bytesFromWide(std::u16string{0xD800}), "\xed\xa0\x80");
}

// Bytes no name gives still come out as text: one U+FFFD a byte.
TEST(WideNameBytesTest, ReadsOtherBytesAsTheReplacement) {
    // The literal is split because a hex escape takes in every hex digit that follows, and 'b' is
    // one. The final C3 opens a two-byte sequence that never gets its second byte.
    EXPECT_EQ(wideFromBytes("a\xff"
                            "b\xc3"),
              u"a\ufffdb\ufffd");
    // C0 AF would be an overlong form of '/', 0x2F, so both bytes are replaced.
    EXPECT_EQ(wideFromBytes("\xc0\xaf"), u"\ufffd\ufffd");
    // These four bytes would decode to 0x110000, one past the last code point, 0x10FFFF, so each
    // of them gives its own U+FFFD.
    EXPECT_EQ(wideFromBytes("\xf4\x90\x80\x80"), u"\ufffd\ufffd\ufffd\ufffd");
}

}  // namespace
}  // namespace tervane::win32
