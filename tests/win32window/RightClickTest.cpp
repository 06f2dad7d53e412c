/*
 * Sends the window the mouse and key messages a user would cause, then checks which rows end up
 * selected, which menu opens and which processes the controller takes as chosen. The tables come
 * from a listed source that the tests rewrite between ticks, so row numbers and identifiers are
 * known in advance. A test fills the table first, then sends its input, then reads the grid back
 * through list view messages. Positions are worked out in units and scaled, so the same numbers
 * serve at any DPI.
 */
#include "WindowTestSupport.h"
#include "tests/fakes/ListedSnapshotSource.h"

namespace tervane::testing {
namespace {

// Whole data rows in view below the header, and a part of one more.
constexpr int kWholeRowsInView = 5;

// The window over a listed table of `processes` rows, its grid sized to
// show kWholeRowsInView whole rows and part of the next, at any DPI.
class ListedWindowTest : public WindowTest {
protected:
    // Runs before SetUp shows the form, so the first showing already has the test's size.
    void createForm() override {
        form = std::make_unique<TForm1>(::GetModuleHandleA(nullptr), withListedSnapshot(backends.make(), listed));
        RECT frame;
        RECT client;
        ::GetWindowRect(form->Handle, &frame);
        ::GetClientRect(gridWindow(), &client);
        // The header takes one row pitch, hence the + 1. With a pitch of 19 this is 6 * 19 + 9 =
        // 123 units: the header, five whole rows and 9 units of the sixth. The form then grows by
        // the difference between this and the grid's present client height, which leaves the frame
        // and the strip out of the sum.
        const int wanted = pixels((kWholeRowsInView + 1) * GridRows::kRowPitch + GridRows::kRowPitch / 2);
        ::SetWindowPos(form->Handle, nullptr, 0, 0, pixels(500), frame.bottom - frame.top + wanted - client.bottom,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Replaces the table with `processes` rows and returns once the grid has them. Identifiers
    // count up from 1000, so grid row r holds 999 + r: row 4 is process 1003.
    void list(int processes) {
        // The reader takes snapshots on its own thread, so a read in flight must finish before the
        // entries are changed under it.
        settled(*form);
        listed->entries.clear();
        for (int i = 0; i < processes; ++i) {
            const auto id = static_cast<std::uint32_t>(1000 + i);
            listed->entries.push_back({id, 4, 1, "listed.exe", id});
        }
        tickApplied(*form);
    }

    // Not owned: the source itself moves into the backends the form is built from, so this must
    // not be used once the form is gone.
    ListedSnapshotSource* listed = nullptr;
};

// One press and its outcome. Rows are grid rows, counted from 1 below the header, and `topRow` is
// the first one in view.
struct RightPressCase {
    const char* name;
    int processes, topRow, anchor, focus;
    UINT message;
    WPARAM keys;
    // In units: the press goes to the first and to the last pixel of it.
    int y;
    // The selected rows after the press, top to bottom.
    std::vector<int> expected;
    int expectedTopRow;
};
void PrintTo(const RightPressCase& c, std::ostream* out) { *out << c.name; }

class RightClickTest : public ListedWindowTest, public ::testing::WithParamInterface<RightPressCase> {};

// Where one row is selected, a right press moves the selection to the row under it; a block of
// several rows stays as it is, wherever the press lands.
TEST_P(RightClickTest, MovesOnlyASingleRowSelectionToTheRowUnderThePointer) {
    const RightPressCase& c = GetParam();
    list(c.processes);
    // LVM_GETCOUNTPERPAGE counts only rows that fit whole. The expected rows and scrolling below
    // hold only for this height.
    ASSERT_EQ(::SendMessageA(gridWindow(), LVM_GETCOUNTPERPAGE, 0, 0), kWholeRowsInView);
    // At 96 dpi both values are the same pixel. At 192 dpi unit 19 covers pixels 38 and 39, and
    // both must hit the same row, so a rounding slip at a band's edge shows up.
    for (const int y : {pixels(c.y), pixels(c.y + 1) - 1}) {
        // Set again for each pixel, since the press before may have moved both the selection and
        // the view.
        form->sgProcs->selectRows(c.anchor, c.focus);
        form->sgProcs->setTopRow(c.topRow);
        ASSERT_EQ(form->sgProcs->topRow(), c.topRow);

        pressAt(c.message, c.keys | MK_RBUTTON, pixels(40), y);
        EXPECT_EQ(grid().selectedRows(), c.expected) << "pixel " << y;
        EXPECT_EQ(form->sgProcs->topRow(), c.expectedTopRow) << "pixel " << y;
    }
}

constexpr int kPitch = GridRows::kRowPitch;

// A press at y lands in view band y / 19, where band 0 is the header, and so on row topRow + band
// - 1. In ScrolledToRowFive, 40 / 19 is 2 and the row is 5 + 2 - 1 = 6. In BelowTheLastRow, 76 /
// 19 is 4, past the third and last row, so row 1 stays selected. PartlyVisibleRowScrollsIn presses
// at 116, on the cut-off row 6; the view moves down by one so that rows 2 to 6 show whole.
INSTANTIATE_TEST_SUITE_P(
    Presses, RightClickTest,
    ::testing::Values(
        RightPressCase{"FirstBandTop", 9, 1, 2, 2, WM_RBUTTONDOWN, 0, 19, {1}, 1},
        RightPressCase{"FirstBandBottom", 9, 1, 2, 2, WM_RBUTTONDOWN, 0, 37, {1}, 1},
        RightPressCase{"SecondBandTop", 9, 1, 1, 1, WM_RBUTTONDOWN, 0, 38, {2}, 1},
        RightPressCase{"SecondBandBottom", 9, 1, 1, 1, WM_RBUTTONDOWN, 0, 56, {2}, 1},
        RightPressCase{"Header", 9, 1, 2, 2, WM_RBUTTONDOWN, 0, 0, {2}, 1},
        RightPressCase{"LineBelowHeader", 9, 1, 2, 2, WM_RBUTTONDOWN, 0, 18, {2}, 1},
        RightPressCase{"ScrolledToRowFive", 20, 5, 5, 5, WM_RBUTTONDOWN, 0, 40, {6}, 5},
        RightPressCase{"LastOfFourRows", 3, 1, 1, 1, WM_RBUTTONDOWN, 0, 60, {3}, 1},
        RightPressCase{"BelowTheLastRow", 3, 1, 1, 1, WM_RBUTTONDOWN, 0, 76, {1}, 1},
        RightPressCase{"BlockThenAnotherRow", 20, 1, 3, 5, WM_RBUTTONDOWN, 0, 1 * kPitch + 3, {3, 4, 5}, 1},
        RightPressCase{"BlockThenInsideIt", 20, 1, 5, 3, WM_RBUTTONDOWN, 0, 4 * kPitch + 3, {3, 4, 5}, 1},
        RightPressCase{"BlockThenHeader", 20, 1, 3, 5, WM_RBUTTONDOWN, 0, 3, {3, 4, 5}, 1},
        RightPressCase{"RowAlreadySelected", 9, 1, 2, 2, WM_RBUTTONDOWN, 0, 40, {2}, 1},
        RightPressCase{"ShiftNeverExtends", 9, 1, 2, 2, WM_RBUTTONDOWN, MK_SHIFT, 4 * kPitch + 1, {4}, 1},
        RightPressCase{"ControlNeverExtends", 9, 1, 2, 2, WM_RBUTTONDOWN, MK_CONTROL, 4 * kPitch + 1, {4}, 1},
        RightPressCase{"MiddleButton", 9, 1, 2, 2, WM_MBUTTONDOWN, 0, 4 * kPitch + 1, {2}, 1},
        RightPressCase{"PartlyVisibleRowScrollsIn", 20, 1, 1, 1, WM_RBUTTONDOWN, 0, 6 * kPitch + 2, {6}, 2},
        RightPressCase{"OnlyTheBlankRow", 0, 1, 1, 1, WM_RBUTTONDOWN, 0, 20, {1}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListedWindowTest, ARightClickOnTheStripOpensTheWindowsMenuAndOnTheGridTheGridsMenu) {
    list(3);
    // The returned closure runs after this call has ended, so it captures the window and the
    // position by value.
    auto rightClick = [](HWND window, int x, int y) {
        return [=] {
            ::SendMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, at(x, y));
            ::SendMessageA(window, WM_RBUTTONUP, 0, at(x, y));
        };
    };
    // This point is in the form's client area, the ones below are in the grid's own. With three
    // rows listed, y = 30 is on row 1 and y = 100 is in band 5, below them.
    EXPECT_EQ(menuOpenedBy(rightClick(form->Handle, pixels(50), pixels(8))), form->PopupMenu2);
    EXPECT_EQ(menuOpenedBy(rightClick(gridWindow(), pixels(50), pixels(30))), form->PopupMenu1);
    EXPECT_EQ(menuOpenedBy(rightClick(gridWindow(), pixels(50), pixels(5))), form->PopupMenu1);    // the header
    EXPECT_EQ(menuOpenedBy(rightClick(gridWindow(), pixels(50), pixels(100))), form->PopupMenu1);  // below the rows
    EXPECT_EQ(menuOpenedBy(rightClick(gridWindow(), pixels(400), pixels(30))),
              form->PopupMenu1);  // right of the columns
}

// The request Windows makes of a right click on the title bar: the system's
// menu opens, never the strip's.
TEST_F(ListedWindowTest, ARightClickOnTheTitleBarOpensTheSystemsMenu) {
    list(3);
    TITLEBARINFO title{};
    title.cbSize = sizeof(title);
    ASSERT_TRUE(::GetTitleBarInfo(form->Handle, &title));
    // The middle of the bar keeps clear of the icon and the buttons at its ends, which answer the
    // hit test with other codes.
    const POINT onTitle{(title.rcTitleBar.left + title.rcTitleBar.right) / 2,
                        (title.rcTitleBar.top + title.rcTitleBar.bottom) / 2};
    // Screen coordinates, which both WM_NCHITTEST and WM_CONTEXTMENU take, unlike the client
    // positions of the mouse messages.
    const LPARAM position = MAKELPARAM(onTitle.x, onTitle.y);
    ASSERT_EQ(::SendMessageA(form->Handle, WM_NCHITTEST, 0, position), HTCAPTION);
    const HMENU opened = menuOpenedBy(
        [&] { ::SendMessageA(form->Handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(form->Handle), position); });
    EXPECT_NE(opened, nullptr);
    EXPECT_NE(opened, form->PopupMenu2);
    EXPECT_NE(opened, form->PopupMenu1);
}

// The key has no position to select by, so the block must come through whole.
TEST_F(ListedWindowTest, TheMenuKeyOpensTheGridsMenuOverTheSelectionUnchanged) {
    list(6);
    form->sgProcs->selectRows(2, 4);
    EXPECT_EQ(menuOpenedBy([&] { ::SendMessageA(gridWindow(), WM_KEYDOWN, VK_APPS, 0); }), form->PopupMenu1);
    EXPECT_EQ(grid().selectedRows(), (std::vector<int>{2, 3, 4}));
}

// The processes the controller holds as the user's choice, by identifier.
std::vector<std::uint32_t> chosenIds(const TForm1& form) {
    std::vector<std::uint32_t> ids;
    for (const ProcessIdentity& chosen : form.controller().chosen()) {
        ids.push_back(chosen.processId);
    }
    return ids;
}

TEST_F(ListedWindowTest, TheUsersMouseAndKeysReachTheControllerAsTheirChoiceOfRows) {
    using Ids = std::vector<std::uint32_t>;
    list(10);
    // A row set by the program is no choice of the user's, so the controller must still hold none.
    form->sgProcs->setRow(3);
    list(12);  // a growth reduces and moves nothing the user chose
    EXPECT_EQ(chosenIds(*form), Ids{});

    // Pixels in row `row` of the view (0 is the header), and beside the columns.
    const auto inViewRow = [this](int row) { return pixels(row * GridRows::kRowPitch + 4); };
    const int x = pixels(30);
    const int besideTheColumns = pixels(400);
    drawn();
    ::SendMessageA(gridWindow(), WM_KEYDOWN, VK_DOWN, 0);
    // Down moves from row 3, set above, to row 4.
    EXPECT_EQ(chosenIds(*form), Ids{1003});
    clickAt(inViewRow(2));
    EXPECT_EQ(chosenIds(*form), Ids{1001});
    pressAt(WM_RBUTTONDOWN, MK_RBUTTON, x, inViewRow(5));
    EXPECT_EQ(chosenIds(*form), Ids{1004});
    // The plain click sets the anchor at row 2, from which the Shift press extends to row 4.
    clickAt(inViewRow(2));
    ::SendMessageA(gridWindow(), WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at(x, inViewRow(4)));
    ::SendMessageA(gridWindow(), WM_LBUTTONUP, 0, at(x, inViewRow(4)));
    EXPECT_EQ(chosenIds(*form), (Ids{1001, 1002, 1003}));
    // A drag from a row chooses the rows it spans.
    pressAt(WM_LBUTTONDOWN, MK_LBUTTON, x, inViewRow(1));
    ::SendMessageA(gridWindow(), WM_MOUSEMOVE, MK_LBUTTON, at(x, inViewRow(3)));
    ::SendMessageA(gridWindow(), WM_LBUTTONUP, 0, at(x, inViewRow(3)));
    EXPECT_EQ(chosenIds(*form), (Ids{1000, 1001, 1002}));
    // Presses off the rows, and beside the last column, choose nothing.
    clickAt(inViewRow(0));
    pressAt(WM_LBUTTONDOWN, MK_LBUTTON, besideTheColumns, inViewRow(5));
    ::SendMessageA(gridWindow(), WM_LBUTTONUP, 0, at(besideTheColumns, inViewRow(5)));
    pressAt(WM_RBUTTONDOWN, MK_RBUTTON, x, inViewRow(0));
    EXPECT_EQ(grid().selectedRows(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(chosenIds(*form), (Ids{1000, 1001, 1002}));
}

std::vector<std::string> captionsOf(HMENU menu) {
    std::vector<std::string> captions;
    // GetMenuItemCount gives -1 on failure, which leaves the list empty.
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        char text[64] = {};
        // Made anew for each item, because GetMenuItemInfo writes the caption's length back into
        // `cch`.
        MENUITEMINFOA item{};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_FTYPE | MIIM_STRING;
        item.dwTypeData = text;
        item.cch = sizeof(text);
        ::GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &item);
        captions.push_back((item.fType & MFT_SEPARATOR) ? "-" : text);
    }
    return captions;
}

// The ampersand marks the access key, which must be unique within one menu: the tests that choose
// an item by typing its key depend on that.
TEST_F(ListedWindowTest, TheMenusHoldTheirItemsInOrderEachWithItsOwnAccessKey) {
    EXPECT_EQ(captionsOf(form->PopupMenu1),
              (std::vector<std::string>{"&Terminate Selected", "-", "&Hide Selected", "&Show All", "-", "&Close"}));
    EXPECT_EQ(captionsOf(form->PopupMenu2),
              (std::vector<std::string>{"&Stay On Top", "&Default", "&Close", "-", "&Exit"}));
}

}  // namespace
}  // namespace tervane::testing
