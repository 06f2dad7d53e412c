// The text the native grid shows for a name's bytes: the ANSI code page's
// mapping, then the rule both windows follow. Checked on the mapping with
// explicit code pages, on what the grid answers screen readers, and on what
// it draws.
#include "WindowTestSupport.h"
#include "platform/win32/AnsiTextRules.h"
#include "tests/support/CaseNames.h"
#include "tests/support/DisplayTextCases.h"
#include "win32/grid/CellText.h"

#include <algorithm>

#include <string>
#include <vector>

namespace tervane::testing {
namespace {

std::u16string utf16(const std::wstring& text) { return {text.begin(), text.end()}; }

// Bytes of a code page and the text their cell shows: the code page's own
// marks, joiners and controls go, its letters stay.
struct CodePageCase {
    const char* what;
    UINT codePage;
    std::string_view bytes;
    std::u16string_view shown;
};

constexpr CodePageCase kCodePageCases[] = {
    // 0xFD and 0xFE are U+200E and U+200F, which reorder what follows them.
    {"Hebrew directional marks", 1255,
     "a\xfd"
     "b\xfe"
     "c",
     u"a\uFFFDb\uFFFDc"},
    {"Hebrew letters", 1255, "\xf9\xf9\xe4 1", u"\u05e9\u05e9\u05d4 1"},
    // 0x9D and 0x9E are the zero-width non-joiner and joiner.
    {"Arabic joiners and directional marks", 1256,
     "s\x9ds\x9eh\xfd"
     "d\xfe",
     u"s\uFFFDs\uFFFDh\uFFFDd\uFFFD"},
    {"Arabic letters", 1256, "\xc7\xe1", u"\u0627\u0644"},
    {"Western soft hyphen", 1252, "ss\xadhd", u"ss\uFFFDhd"},
    {"Western letters", 1252, "caf\xe9", u"caf\u00e9"},
    {"Western controls", 1252,
     "a\x01\x1f\x7f"
     "b",
     u"a\uFFFD\uFFFD\uFFFDb"},
    // Bytes the code page leaves undefined map to the C1 controls.
    {"Western bytes without a character", 1252,
     "a\x81\x8d\x8f\x90\x9d"
     "b",
     u"a\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDb"},
    {"Japanese double-byte letters", 932, "\x83\x65\x83\x58\x83\x67", u"\u30c6\u30b9\u30c8"},
};

class CellTextOfCodePageTest : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(CellTextOfCodePageTest, ShowsTheCodePagesCharactersByTheRule) {
    const CodePageCase& c = GetParam();
    ASSERT_TRUE(::IsValidCodePage(c.codePage)) << c.codePage;
    EXPECT_EQ(visible(utf16(win32::cellText(c.bytes, c.codePage))), visible(c.shown));
}

INSTANTIATE_TEST_SUITE_P(CodePages, CellTextOfCodePageTest, ::testing::ValuesIn(kCodePageCases), NameCaseByWhat());

// The shared tables through the system's own UTF-8 mapping: every code
// point of every range, and the names.
class CellTextOfCodePointsTest : public ::testing::TestWithParam<CodePointCase> {};

TEST_P(CellTextOfCodePointsTest, ShowsEachAsItselfOrAsTheReplacement) {
    const CodePointCase& c = GetParam();
    for (char32_t point = c.first; point <= c.last; ++point) {
        const std::u16string shown = u"a" + shownFor(c, point) + u"b";
        ASSERT_EQ(visible(utf16(win32::cellText("a" + utf8Of(point) + "b", CP_UTF8))), visible(shown))
            << "U+" << std::hex << static_cast<unsigned>(point);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, CellTextOfCodePointsTest, ::testing::ValuesIn(kCodePointCases), NameCaseByWhat());

// How many U+FFFD an ill-formed sequence makes is the system's mapping's
// choice (Wine's makes fewer than the rule's own decoder): a run of them
// counts as one there.
std::u16string replacementRunsAsOne(std::u16string_view text) {
    std::u16string out;
    for (const char16_t unit : text) {
        if (unit != u'\uFFFD' || out.empty() || out.back() != u'\uFFFD') {
            out += unit;
        }
    }
    return out;
}

bool wellFormedUtf8(std::string_view bytes) {
    return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                 0) > 0;
}

class CellTextOfUtf8NamesTest : public ::testing::TestWithParam<DisplayTextCase> {};

TEST_P(CellTextOfUtf8NamesTest, ShowsTheNameAsOneLineOfItsOwn) {
    const DisplayTextCase& c = GetParam();
    const std::u16string shown = utf16(win32::cellText(c.bytes, CP_UTF8));
    if (wellFormedUtf8(c.bytes)) {
        EXPECT_EQ(visible(shown), visible(c.shown));
    } else {
        EXPECT_EQ(visible(replacementRunsAsOne(shown)), visible(replacementRunsAsOne(c.shown)));
    }
}

INSTANTIATE_TEST_SUITE_P(Names, CellTextOfUtf8NamesTest, ::testing::ValuesIn(kDisplayTextCases), NameCaseByWhat());

// A name the window lists, in the session's ANSI code page, and the text
// its cell must show.
struct ListedName {
    std::string bytes;
    std::u16string shown;
};

// `text` in the ANSI code page, when the code page holds every character.
bool inAnsiCodePage(const std::u16string& text, std::string& bytes) {
    const std::wstring wide(text.begin(), text.end());
    const int length = static_cast<int>(wide.size());
    BOOL lost = FALSE;
    const int size =
        ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, nullptr, 0, nullptr, &lost);
    if (size <= 0 || lost) {
        return false;
    }
    bytes.assign(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, bytes.data(), size, nullptr, &lost);
    return !lost && win32::wideFromCodePage(bytes) == wide;
}

class DisplayTextWindowTest : public WindowTest {
protected:
    void createForm() override {
        form = std::make_unique<TForm1>(::GetModuleHandleA(nullptr), withListedSnapshot(backends.make(), listed));
    }
    void list(const std::vector<ListedName>& names) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            listed->entries.push_back({static_cast<std::uint32_t>(100 + i), 4, 1, names[i].bytes, 1});
        }
        tickApplied(*form);
    }
    std::u16string wideText(int item, int column) const {
        wchar_t buffer[64] = {};
        LVITEMW request{};
        request.iSubItem = column;
        request.pszText = buffer;
        request.cchTextMax = static_cast<int>(std::size(buffer));
        const auto length = ::SendMessageW(gridWindow(), LVM_GETITEMTEXTW, static_cast<WPARAM>(item),
                                           reinterpret_cast<LPARAM>(&request));
        return utf16(std::wstring(buffer, static_cast<std::size_t>(length)));
    }

    ListedSnapshotSource* listed = nullptr;
};

// Every code point of the shared table that the session's code page holds,
// and the code page cases of that code page, as listed names.
TEST_F(DisplayTextWindowTest, AnswersTheShownTextInWideAndTheBytesInAnsi) {
    std::vector<ListedName> names;
    for (const CodePointCase& c : kCodePointCases) {
        for (const char32_t point : {c.first, c.last}) {
            std::string bytes;
            if (point != 0 && inAnsiCodePage(u"a" + utf16Of(point) + u"b", bytes)) {
                names.push_back({bytes, u"a" + shownFor(c, point) + u"b"});
            }
        }
    }
    for (const CodePageCase& c : kCodePageCases) {
        if (c.codePage == ::GetACP()) {
            names.push_back({std::string(c.bytes), std::u16string(c.shown)});
        }
    }
    ASSERT_FALSE(names.empty()) << "code page " << ::GetACP();
    list(names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int row = grid().rowOfId(static_cast<std::uint32_t>(100 + i));
        ASSERT_GT(row, 0);
        EXPECT_EQ(visible(wideText(row - 1, kColumnProgram)), visible(names[i].shown)) << "code page " << ::GetACP();
        EXPECT_EQ(grid().text(row - 1, kColumnProgram), names[i].bytes);
    }
    EXPECT_EQ(visible(wideText(0, kColumnId)), "100");
    wchar_t header[16] = {};
    LVCOLUMNW request{};
    request.mask = LVCF_TEXT;
    request.pszText = header;
    request.cchTextMax = static_cast<int>(std::size(header));
    ASSERT_TRUE(::SendMessageW(gridWindow(), LVM_GETCOLUMNW, kColumnProgram, reinterpret_cast<LPARAM>(&request)));
    EXPECT_EQ(std::wstring(header), L"Program");
}

// The pixels of a rectangle of `source`, to compare.
std::vector<COLORREF> pixelsOf(HDC source, const RECT& area) {
    std::vector<COLORREF> pixels;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            pixels.push_back(::GetPixel(source, x, y));
        }
    }
    return pixels;
}

std::size_t pixelsDiffering(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        differing += a[i] != b[i] ? 1 : 0;
    }
    return differing + std::max(a.size(), b.size()) - std::min(a.size(), b.size());
}

// A control character (one in every ANSI code page) draws as U+FFFD: the
// cell shows exactly what the font draws for "ss\uFFFDhd", which is not
// what it draws for "sshd".
TEST_F(DisplayTextWindowTest, DrawsACharacterThatShowsNothingAsTheReplacement) {
    list({{"first", u"first"}, {"ss\x01hd", u"ss\uFFFDhd"}});
    const int row = grid().rowOfId(101);
    ASSERT_GT(row, 0);
    const std::vector<int> selected = grid().selectedRows();
    ASSERT_EQ(std::count(selected.begin(), selected.end(), row), 0) << "the row must be drawn unhighlighted";
    drawn();

    const int left = form->sgProcs->columnWidth(0) + form->sgProcs->columnWidth(1) + 2 * GridRows::kGridLineWidth;
    const int top = (row - form->sgProcs->topRow() + GridRows::kFixedRows) * GridRows::kRowPitch;
    const RECT cell{pixels(left), pixels(top), pixels(left + form->sgProcs->columnWidth(kColumnProgram)),
                    pixels(top + GridRows::kDefaultRowHeight)};
    const HDC screen = ::GetDC(gridWindow());
    const std::vector<COLORREF> shown = pixelsOf(screen, cell);

    // The same cell drawn as the grid draws it, with the text expected.
    const RECT area{0, 0, cell.right - cell.left, cell.bottom - cell.top};
    const HDC canvas = ::CreateCompatibleDC(screen);
    const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, area.right, area.bottom);
    const HGDIOBJ oldBitmap = ::SelectObject(canvas, bitmap);
    const HGDIOBJ oldFont =
        ::SelectObject(canvas, reinterpret_cast<HFONT>(::SendMessageA(gridWindow(), WM_GETFONT, 0, 0)));
    ::SetBkColor(canvas, ::GetSysColor(COLOR_WINDOW));
    ::SetTextColor(canvas, ::GetSysColor(COLOR_WINDOWTEXT));
    // The grid indents its text by 2 units.
    auto drawnAs = [&](const std::wstring& text) {
        ::ExtTextOutW(canvas, pixels(left + 2) - cell.left, pixels(top + 2) - cell.top, ETO_OPAQUE | ETO_CLIPPED, &area,
                      text.c_str(), static_cast<UINT>(text.size()), nullptr);
        return pixelsOf(canvas, area);
    };
    const std::vector<COLORREF> replacement = drawnAs(L"ss\uFFFDhd");
    const std::vector<COLORREF> bare = drawnAs(L"sshd");
    ::SelectObject(canvas, oldFont);
    ::SelectObject(canvas, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(canvas);
    ::ReleaseDC(gridWindow(), screen);

    ASSERT_NE(replacement, bare) << "the font draws U+FFFD as nothing";
    EXPECT_EQ(pixelsDiffering(shown, replacement), 0);
}

}  // namespace
}  // namespace tervane::testing
