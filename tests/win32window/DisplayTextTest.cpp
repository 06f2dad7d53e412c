// The text the native grid shows for a name's bytes: the UTF-16 text they
// keep, then the rule both windows follow. Checked on the cells' text, on
// what the grid answers screen readers, and on what it draws.
#include "WindowTestSupport.h"
#include "platform/win32/WideNames.h"
#include "tests/support/CaseNames.h"
#include "tests/support/DisplayTextCases.h"
#include "win32/grid/CellText.h"

#include <algorithm>

#include <string>
#include <vector>

namespace tervane::testing {
namespace {

std::u16string utf16(const std::wstring& text) { return {text.begin(), text.end()}; }

// The shared tables: every code point of every range, and the names.
class CellTextOfCodePointsTest : public ::testing::TestWithParam<CodePointCase> {};

TEST_P(CellTextOfCodePointsTest, ShowsEachAsItselfOrAsTheReplacement) {
    const CodePointCase& c = GetParam();
    for (char32_t point = c.first; point <= c.last; ++point) {
        const std::u16string shown = u"a" + shownFor(c, point) + u"b";
        ASSERT_EQ(visible(utf16(win32::cellText("a" + utf8Of(point) + "b"))), visible(shown))
            << "U+" << std::hex << static_cast<unsigned>(point);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, CellTextOfCodePointsTest, ::testing::ValuesIn(kCodePointCases), NameCaseByWhat());

// How many U+FFFD an ill-formed sequence makes differs between the bytes
// of a Windows name, which never hold one, and the kernel's UTF-8: a run of
// them counts as one there.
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
    const std::u16string shown = utf16(win32::cellText(c.bytes));
    if (wellFormedUtf8(c.bytes)) {
        EXPECT_EQ(visible(shown), visible(c.shown));
    } else {
        EXPECT_EQ(visible(replacementRunsAsOne(shown)), visible(replacementRunsAsOne(c.shown)));
    }
}

INSTANTIATE_TEST_SUITE_P(Names, CellTextOfUtf8NamesTest, ::testing::ValuesIn(kDisplayTextCases), NameCaseByWhat());

// A name the window lists, as the snapshot gives it, and the text its cell
// must show.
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
    return !lost;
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

    ListedSnapshotSource* listed = nullptr;
};

// Every code point of the shared table, first and last of each range, as
// listed names: the W messages answer the text shown, the A messages the
// same text in the ANSI code page, where it holds it.
TEST_F(DisplayTextWindowTest, AnswersTheShownTextInWideAndInAnsi) {
    std::vector<ListedName> names;
    for (const CodePointCase& c : kCodePointCases) {
        for (const char32_t point : {c.first, c.last}) {
            if (point != 0) {
                names.push_back({win32::bytesFromWide(u"a" + utf16Of(point) + u"b"), u"a" + shownFor(c, point) + u"b"});
            }
        }
    }
    list(names);
    int inAnsi = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int row = grid().rowOfId(static_cast<std::uint32_t>(100 + i));
        ASSERT_GT(row, 0);
        EXPECT_EQ(visible(grid().wideText(row - 1, kColumnProgram)), visible(names[i].shown));
        std::string ansi;
        if (inAnsiCodePage(names[i].shown, ansi)) {
            ++inAnsi;
            EXPECT_EQ(grid().text(row - 1, kColumnProgram), ansi) << visible(names[i].shown);
        }
    }
    ASSERT_GT(inAnsi, 0) << "code page " << ::GetACP();
    EXPECT_EQ(visible(grid().wideText(0, kColumnId)), "100");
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

// A name, the text its cell must draw, and the name it must not look like.
struct DrawnName {
    const char* what;
    std::u16string_view name;
    std::wstring_view drawn;
    std::wstring_view lookalike;
};

void PrintTo(const DrawnName& c, std::ostream* out) { *out << c.what; }

class DrawnNameTest : public DisplayTextWindowTest, public ::testing::WithParamInterface<DrawnName> {};

// The cell shows exactly what the font draws for the shown text, which is
// not what it draws for the look-alike.
TEST_P(DrawnNameTest, DrawsTheNameUnlikeItsLookalike) {
    const DrawnName& c = GetParam();
    list({{"first", u"first"}, {win32::bytesFromWide(c.name), std::u16string(c.drawn.begin(), c.drawn.end())}});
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

    // The same cell drawn as the grid draws it, with the text given.
    const RECT area{0, 0, cell.right - cell.left, cell.bottom - cell.top};
    const HDC canvas = ::CreateCompatibleDC(screen);
    const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, area.right, area.bottom);
    const HGDIOBJ oldBitmap = ::SelectObject(canvas, bitmap);
    const HGDIOBJ oldFont =
        ::SelectObject(canvas, reinterpret_cast<HFONT>(::SendMessageA(gridWindow(), WM_GETFONT, 0, 0)));
    ::SetBkColor(canvas, ::GetSysColor(COLOR_WINDOW));
    ::SetTextColor(canvas, ::GetSysColor(COLOR_WINDOWTEXT));
    // The grid indents its text by 2 units.
    auto drawnAs = [&](std::wstring_view text) {
        ::ExtTextOutW(canvas, pixels(left + 2) - cell.left, pixels(top + 2) - cell.top, ETO_OPAQUE | ETO_CLIPPED, &area,
                      text.data(), static_cast<UINT>(text.size()), nullptr);
        return pixelsOf(canvas, area);
    };
    const std::vector<COLORREF> expected = drawnAs(c.drawn);
    const std::vector<COLORREF> lookalike = drawnAs(c.lookalike);
    ::SelectObject(canvas, oldFont);
    ::SelectObject(canvas, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(canvas);
    ::ReleaseDC(gridWindow(), screen);

    ASSERT_NE(expected, lookalike) << "the font draws U+FFFD as nothing";
    EXPECT_EQ(pixelsDiffering(shown, expected), 0);
    EXPECT_NE(pixelsDiffering(shown, lookalike), 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Names, DrawnNameTest, ::testing::Values(
    DrawnName{"control inside", u"ss\x01hd", L"ss\uFFFDhd", L"sshd"},
    DrawnName{"zero-width space inside", u"n\u200Bm.exe", L"n\uFFFDm.exe", L"nm.exe"},
    DrawnName{"trailing space", u"NAME ", L"NAME\uFFFD", L"NAME"},
    DrawnName{"trailing no-break space", u"NAME\u00A0", L"NAME\uFFFD", L"NAME"},
    DrawnName{"trailing ideographic space", u"NAME\u3000", L"NAME\uFFFD", L"NAME"},
    DrawnName{"trailing Braille blank", u"NAME\u2800", L"NAME\uFFFD", L"NAME"},
    DrawnName{"leading en space", u"\u2002NAME", L"\uFFFDNAME", L"NAME"},
    DrawnName{"blanks only", u"   ", L"\uFFFD\uFFFD\uFFFD", L""}),
    NameCaseByWhat());
// clang-format on

}  // namespace
}  // namespace tervane::testing
