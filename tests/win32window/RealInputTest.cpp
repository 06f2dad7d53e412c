#include "RealInput.h"
#include "WindowTestSupport.h"
#include "controller/FormDescription.h"
#include "tests/win32/ChildProcess.h"

#include <algorithm>
#include <array>

namespace tervane::testing {
namespace {

using Ids = std::vector<std::uint32_t>;

bool stillRuns(const ChildProcess& child) { return ::WaitForSingleObject(child.handle(), 200) == WAIT_TIMEOUT; }

// The window driven by the system's own input (SendInput), over three
// children of the test's own: the system decides what becomes a
// double-click, a press on a header border, a scroll bar's drag or a menu's
// choice, as it does for the user. A, B and C are the children in rows 1 to
// 3.
class RealInputTest : public WindowTest {
public:
    // The border between the first two columns, in the header.
    POINT onAColumnBorder() const {
        const int border = form->sgProcs->columnWidth(0) + GridRows::kGridLineWidth;
        return onScreen(gridWindow(), pixels(border), pixels(GridRows::kRowPitch / 2));
    }
    // The strip's last pixel row, and the header's first just below it.
    POINT onTheStrip() const {
        const POINT header = onTheHeader();
        const POINT stripBottom = onScreen(form->Handle, 0, pixels(TForm1::kStripHeight) - 1);
        return {header.x, stripBottom.y};
    }
    POINT onTheHeader() const { return onScreen(gridWindow(), pixels(90), 0); }
    // The middle of the vertical scroll bar's thumb, on its first pixel
    // column, and the pixel of the rows just left of it.
    POINT onTheScrollThumb() const {
        SCROLLBARINFO bar{};
        bar.cbSize = sizeof(bar);
        ::GetScrollBarInfo(gridWindow(), OBJID_VSCROLL, &bar);
        return {bar.rcScrollBar.left, bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2};
    }
    POINT leftOfTheScrollThumb() const {
        const POINT thumb = onTheScrollThumb();
        return {thumb.x - 1, thumb.y};
    }

protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WindowTest::SetUp());
        ASSERT_TRUE(log.hooked());
        for (const ChildProcess* child : {&first, &second, &third}) {
            ASSERT_TRUE(child->ready()) << child->whyNotReady();
            backends.children->insert(child->id());
        }
        byRow = {&first, &second, &third};
        for (const ChildProcess* child : byRow) {
            ASSERT_GT(waitForRow(child->id()), 0);
        }
        std::sort(byRow.begin(), byRow.end(), [&](const ChildProcess* a, const ChildProcess* b) {
            return grid().rowOfId(a->id()) < grid().rowOfId(b->id());
        });
        ASSERT_EQ(grid().rowOfId(a().id()), 1);
        // The system's keys go to the active window.
        ::SetForegroundWindow(form->Handle);
        ASSERT_TRUE(pumpUntil([&] { return ::GetForegroundWindow() == form->Handle; }, 2000));
    }

    const ChildProcess& a() const { return *byRow[0]; }
    const ChildProcess& b() const { return *byRow[1]; }

    // Screen pixels of client pixels (x, y) of `window`.
    static POINT onScreen(HWND window, int x, int y) {
        POINT point{x, y};
        ::ClientToScreen(window, &point);
        return point;
    }
    // The grid's client area (the table), in screen pixels.
    RECT table() const {
        RECT client;
        ::GetClientRect(gridWindow(), &client);
        const POINT topLeft = onScreen(gridWindow(), 0, 0);
        ::OffsetRect(&client, topLeft.x, topLeft.y);
        return client;
    }
    POINT inRow(int row) const { return onScreen(gridWindow(), pixels(30), rowY(row)); }

    void clickAt(POINT point, bool right = false) {
        ASSERT_TRUE(movePointerTo(point)) << "the pointer did not reach (" << point.x << ", " << point.y << ")";
        clickHere(right);
    }
    // Two clicks, the second well within the double-click time.
    void twoClicks(POINT firstAt, POINT secondAt) {
        ASSERT_NO_FATAL_FAILURE(clickAt(firstAt));
        pumpFor(pauseWithinADoubleClick());
        ASSERT_NO_FATAL_FAILURE(clickAt(secondAt));
    }
    // The user clicks A and presses Down: the highlight moves onto B.
    void clickAThenDown() {
        pauseBetweenGestures();
        ASSERT_NO_FATAL_FAILURE(clickAt(inRow(1)));
        ASSERT_EQ(grid().selectedRows(), std::vector<int>{1});
        pauseBetweenGestures();
        tapKey(VK_DOWN);
        ASSERT_EQ(grid().selectedRows(), std::vector<int>{2});
        ASSERT_EQ(grid().text(1, kColumnId), std::to_string(b().id()));
        pauseBetweenGestures();
    }
    // What the system made of the presses, for a failure's message.
    std::string presses() const { return log.describe(gridWindow(), form->Handle); }
    bool pairedOnTheGrid() const {
        return std::any_of(log.presses.begin(), log.presses.end(), [&](const ButtonPressLog::Press& press) {
            return press.window == gridWindow() && press.message == WM_LBUTTONDBLCLK;
        });
    }
    void expectNothingEnded() {
        // Whatever the gesture set off has run.
        pumpFor(kHoldMs * 4);
        EXPECT_EQ(backends.control->opened, Ids{}) << "the system delivered:\n" << presses();
        for (std::size_t row = 0; row < byRow.size(); ++row) {
            EXPECT_TRUE(stillRuns(*byRow[row])) << "the child of row " << row + 1 << " ("
                                                << "ABC"[row] << ") ended";
        }
    }

    ChildProcess first{0};
    ChildProcess second{0};
    ChildProcess third{0};
    std::array<const ChildProcess*, 3> byRow{};
    ButtonPressLog log;
};

TEST_F(RealInputTest, ADoubleClickOnARowEndsItsChildAlone) {
    pauseBetweenGestures();
    ASSERT_NO_FATAL_FAILURE(clickAt(inRow(1)));
    ASSERT_EQ(grid().selectedRows(), std::vector<int>{1});
    pauseBetweenGestures();
    log.clear();

    ASSERT_NO_FATAL_FAILURE(twoClicks(inRow(1), inRow(1)));

    ASSERT_TRUE(pairedOnTheGrid()) << presses();
    EXPECT_EQ(a().exitCode(), kTerminatedExitCode);
    EXPECT_EQ(backends.control->opened, Ids{a().id()});
    EXPECT_TRUE(stillRuns(*byRow[1]) && stillRuns(*byRow[2]));
}

// Two presses within the double-click time after the user clicked A and
// moved the highlight onto B with Down, of which the first lands off the
// rows: the system may pair them, but they are no command.
struct PressPairCase {
    const char* name;
    // Screen pixels of the two presses, and what each lies on.
    POINT (RealInputTest::*firstAt)() const;
    POINT (RealInputTest::*secondAt)() const;
    LRESULT firstHit;
    LRESULT secondHit;
    bool firstOnTheStrip;
};
void PrintTo(const PressPairCase& c, std::ostream* out) { *out << c.name; }

class PressPairTest : public RealInputTest, public ::testing::WithParamInterface<PressPairCase> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RealInputTest::SetUp());
        // The grid shows two whole rows of the three: the vertical scroll
        // bar shows.
        RECT frame;
        RECT client;
        ::GetWindowRect(form->Handle, &frame);
        ::GetClientRect(gridWindow(), &client);
        const int wanted = pixels(3 * GridRows::kRowPitch + GridRows::kRowPitch / 2);
        ::SetWindowPos(form->Handle, nullptr, 0, 0, frame.right - frame.left,
                       frame.bottom - frame.top + wanted - client.bottom, SWP_NOMOVE | SWP_NOZORDER);
        pumpFor(kHoldMs);
        SCROLLBARINFO bar{};
        bar.cbSize = sizeof(bar);
        ASSERT_TRUE(::GetScrollBarInfo(gridWindow(), OBJID_VSCROLL, &bar));
        ASSERT_EQ(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE, 0u);
        ASSERT_EQ(form->sgProcs->topRow(), 1);
    }
    // What the window under `point` says lies there.
    HWND windowAt(POINT point) const { return ::WindowFromPoint(point); }
    static LRESULT hitAt(HWND window, POINT point) {
        return ::SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
    }
};

TEST_P(PressPairTest, EndsNothing) {
    const PressPairCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(clickAThenDown());
    const POINT firstPress = (this->*c.firstAt)();
    const POINT secondPress = (this->*c.secondAt)();
    ASSERT_EQ(windowAt(firstPress), c.firstOnTheStrip ? form->Handle : gridWindow());
    ASSERT_EQ(hitAt(windowAt(firstPress), firstPress), c.firstHit);
    ASSERT_EQ(windowAt(secondPress), gridWindow());
    ASSERT_EQ(hitAt(gridWindow(), secondPress), c.secondHit);
    ASSERT_EQ(grid().selectedRows(), std::vector<int>{2});
    log.clear();

    ASSERT_NO_FATAL_FAILURE(twoClicks(firstPress, secondPress));

    expectNothingEnded();
}

INSTANTIATE_TEST_SUITE_P(Presses, PressPairTest,
                         ::testing::Values(PressPairCase{"DoubleClickOnAColumnBorder", &PressPairTest::onAColumnBorder,
                                                         &PressPairTest::onAColumnBorder, HTCLIENT, HTCLIENT, false},
                                           PressPairCase{"StripThenHeader", &PressPairTest::onTheStrip,
                                                         &PressPairTest::onTheHeader, HTCLIENT, HTCLIENT, true},
                                           PressPairCase{"ScrollBarThenRows", &PressPairTest::onTheScrollThumb,
                                                         &PressPairTest::leftOfTheScrollThumb, HTVSCROLL, HTCLIENT,
                                                         false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A double-click on a menu's item: the first click chooses the item and
// closes the menu, the second lands on the table under it.
enum class Opener { RightClickOnA, RightClickOnTheStripAfterAThenDown };
struct MenuItemCase {
    const char* name;
    Opener opener;
    UINT item;
};
void PrintTo(const MenuItemCase& c, std::ostream* out) { *out << c.name; }

class MenuItemDoubleClickTest : public RealInputTest, public ::testing::WithParamInterface<MenuItemCase> {};

TEST_P(MenuItemDoubleClickTest, EndsNothing) {
    const MenuItemCase& c = GetParam();
    const bool onTheStrip = c.opener == Opener::RightClickOnTheStripAfterAThenDown;
    POINT openAt = inRow(1);
    if (onTheStrip) {
        ASSERT_NO_FATAL_FAILURE(clickAThenDown());
        openAt = onScreen(form->Handle, pixels(50), pixels(TForm1::kStripHeight / 2));
    } else {
        pauseBetweenGestures();
    }
    const HMENU expected = onTheStrip ? form->PopupMenu2 : form->PopupMenu1;
    const std::vector<int> selectedBefore{onTheStrip ? 2 : 1};

    // Inside the open menu: the selection just before the gesture, and the
    // item's middle, over the table.
    std::vector<int> selectedInMenu;
    POINT itemAt{};
    bool overTheTable = false;
    InOpenMenu firstClick([&](HWND) {
        selectedInMenu = grid().selectedRows();
        RECT item = itemRect(expected, c.item);
        const RECT tableRect = table();
        overTheTable = ::IntersectRect(&item, &item, &tableRect) != FALSE;
        itemAt = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        if (selectedInMenu != selectedBefore || !overTheTable) {
            ::EndMenu();
            return;
        }
        log.clear();
        sendPointerTo(itemAt);
        clickFromInsideALoop();
    });
    ASSERT_NO_FATAL_FAILURE(clickAt(openAt, true));
    ASSERT_TRUE(firstClick.ran()) << "no menu opened";
    ASSERT_EQ(firstClick.menu(), expected);
    ASSERT_EQ(selectedInMenu, selectedBefore);
    ASSERT_TRUE(overTheTable) << "the item lies off the table";
    ASSERT_FALSE(firstClick.stuck()) << "the click never reached the menu";
    ASSERT_EQ(openMenuWindow(), nullptr);

    pumpFor(pauseWithinADoubleClick());
    ASSERT_NO_FATAL_FAILURE(clickAt(itemAt));

    expectNothingEnded();
}

INSTANTIATE_TEST_SUITE_P(
    Items, MenuItemDoubleClickTest,
    ::testing::Values(MenuItemCase{"GridMenuClose", Opener::RightClickOnA, TForm1::Cancel1},
                      MenuItemCase{"GridMenuShowAll", Opener::RightClickOnA, TForm1::ShowAll1},
                      MenuItemCase{"StripMenuDefault", Opener::RightClickOnTheStripAfterAThenDown, TForm1::Default1},
                      MenuItemCase{"StripMenuStayOnTop", Opener::RightClickOnTheStripAfterAThenDown,
                                   TForm1::StayOnTop1}),
    [](const auto& info) { return std::string(info.param.name); });

// Two left presses on A's row that the system pairs into a double-click,
// with what must take the double-click away between them or just before
// them: a notch of the wheel (at the top, where nothing scrolls), the first
// press on A's last pixel and the second on B's first, or B slid into the
// row a moment before the first press.
enum class Between { WheelWhereNothingScrolls, SecondPressOnTheNextRow, RowJustChanged };
struct PairedCase {
    const char* name;
    Between between;
};
void PrintTo(const PairedCase& c, std::ostream* out) { *out << c.name; }

class PairedDoubleClickTest : public RealInputTest, public ::testing::WithParamInterface<PairedCase> {};

TEST_P(PairedDoubleClickTest, EndsNothing) {
    const Between between = GetParam().between;
    // The rows have long been in sight.
    pauseBetweenGestures();
    ASSERT_GT(::GetDoubleClickTime() + 100, static_cast<UINT>(form::kRowSteadyBeforeDoubleClickMs));
    POINT first = inRow(1);
    POINT second = first;
    const ChildProcess* endedByTheTest = nullptr;
    switch (between) {
    case Between::WheelWhereNothingScrolls:
        ASSERT_EQ(form->sgProcs->topRow(), 1);
        break;
    case Between::SecondPressOnTheNextRow: {
        // A's band ends with the grid line below it, and B's begins just
        // under it; the system pairs presses less than SM_CYDOUBLECLK / 2
        // px apart.
        const int aLowest = pixels(2 * GridRows::kRowPitch) - 1;
        first = onScreen(gridWindow(), pixels(30), aLowest);
        second = onScreen(gridWindow(), pixels(30), aLowest + 1);
        ASSERT_LT(second.y - first.y, ::GetSystemMetrics(SM_CYDOUBLECLK) / 2);
        break;
    }
    case Between::RowJustChanged:
        // The test's own child, by its handle.
        endedByTheTest = &a();
        ASSERT_TRUE(::TerminateProcess(a().handle(), 1));
        ASSERT_EQ(::WaitForSingleObject(a().handle(), 5000), static_cast<DWORD>(WAIT_OBJECT_0));
        tickApplied(*form);
        drawn();
        ASSERT_EQ(grid().rowOfId(b().id()), 1);
        pumpFor(100);
        break;
    }
    log.clear();

    ASSERT_NO_FATAL_FAILURE(clickAt(first));
    if (between == Between::WheelWhereNothingScrolls) {
        INPUT wheel{};
        wheel.type = INPUT_MOUSE;
        wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
        wheel.mi.mouseData = WHEEL_DELTA;
        sendInput(wheel);
    }
    pumpFor(pauseWithinADoubleClick());
    ASSERT_NO_FATAL_FAILURE(clickAt(second));

    ASSERT_TRUE(pairedOnTheGrid()) << presses();
    pumpFor(kHoldMs * 4);
    EXPECT_EQ(form->sgProcs->topRow(), 1);
    EXPECT_EQ(backends.control->opened, Ids{}) << "the system delivered:\n" << presses();
    for (const ChildProcess* child : byRow) {
        if (child != endedByTheTest) {
            EXPECT_TRUE(stillRuns(*child)) << "child " << child->id() << " ended";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, PairedDoubleClickTest,
                         ::testing::Values(PairedCase{"WheelWhereNothingScrolls", Between::WheelWhereNothingScrolls},
                                           PairedCase{"SecondPressOnTheNextRow", Between::SecondPressOnTheNextRow},
                                           PairedCase{"RowJustChanged", Between::RowJustChanged}),
                         [](const auto& info) { return std::string(info.param.name); });

// A right double-click on A's row, and two right clicks a few pixels apart:
// the grid's menu opens at the pointer after the first, with its first item
// ("Terminate Selected") a few pixels away, and the second lands on it.
class RightPairTest : public RealInputTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RightPairTest, ChoosesNothing) {
    const bool onTheFirstItem = GetParam();
    pauseBetweenGestures();
    const POINT openAt = inRow(1);
    POINT secondAt = openAt;
    bool aFewPixelsAway = true;
    InOpenMenu secondClick([&](HWND) {
        if (onTheFirstItem) {
            const RECT item = itemRect(form->PopupMenu1, TForm1::Terminate1);
            secondAt = {std::max(openAt.x, item.left + 1), std::max(openAt.y, item.top + 1)};
            aFewPixelsAway = secondAt.x - openAt.x <= 5 && secondAt.y - openAt.y <= 5;
            sendPointerTo(secondAt);
        }
        sendButton(MOUSEEVENTF_RIGHTDOWN);
        ::Sleep(kHoldMs);
        sendButton(MOUSEEVENTF_RIGHTUP);
    });
    ASSERT_NO_FATAL_FAILURE(clickAt(openAt, true));
    ASSERT_TRUE(secondClick.ran()) << "no menu opened";
    ASSERT_EQ(secondClick.menu(), form->PopupMenu1);
    ASSERT_TRUE(aFewPixelsAway) << "the first item lies at (" << secondAt.x << ", " << secondAt.y << ")";
    if (openMenuWindow() != nullptr) {
        ::EndMenu();
    }

    expectNothingEnded();
}

INSTANTIATE_TEST_SUITE_P(Clicks, RightPairTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OnTheFirstItem" : "AtTheSamePixel"; });

}  // namespace
}  // namespace tervane::testing
