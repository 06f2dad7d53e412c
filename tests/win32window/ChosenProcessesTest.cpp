#include "WindowTestSupport.h"
#include "controller/FormDescription.h"
#include "tests/win32/ChildProcess.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace tervane::testing {
namespace {

using Ids = std::vector<std::uint32_t>;

bool stillRuns(const ChildProcess& child) { return ::WaitForSingleObject(child.handle(), 200) == WAIT_TIMEOUT; }

// The commands end what the user chose when they last set the selection,
// whatever a refresh has moved under the highlight since; all on this test's
// own children.
class ChosenProcessesTest : public WindowTest {
protected:
    // Ends `child` (one of this test's own, by its handle) and refreshes
    // until its row is gone: the rows below it move up.
    bool endAndRefresh(const ChildProcess& child) {
        ::TerminateProcess(child.handle(), 1);
        child.exitCode();
        return pumpUntil(
            [&] {
                tickApplied(*form);
                return grid().rowOfId(child.id()) < 0;
            },
            5000);
    }
    // Lists `children` (this test's own, ready) and refreshes until each
    // has a row.
    void listUntilShown(std::initializer_list<const ChildProcess*> children) {
        for (const ChildProcess* child : children) {
            ASSERT_TRUE(child->ready()) << child->whyNotReady();
            backends.children->insert(child->id());
        }
        for (const ChildProcess* child : children) {
            ASSERT_GT(waitForRow(child->id()), 0);
        }
    }
    // True when every process the control was asked to open is `only`.
    bool openedOnly(std::uint32_t only) const {
        const Ids& opened = backends.control->opened;
        return std::all_of(opened.begin(), opened.end(), [&](std::uint32_t id) { return id == only; });
    }
};

// How the user chooses row 2 and asks for the command; the rows then move
// before the command is given.
enum class Ask { LeftClickThenMenuKey, RightPress, KeyDownThenMenuKey, FirstClickOfADoubleClick };

struct MovedRowsCase {
    const char* name;
    Ask ask;
};
void PrintTo(const MovedRowsCase& c, std::ostream* out) { *out << c.name; }

class MovedRowsTest : public ChosenProcessesTest, public ::testing::WithParamInterface<MovedRowsCase> {};

TEST_P(MovedRowsTest, EndsTheChildChosenNotTheOneARefreshMovedUnderTheHighlight) {
    const MovedRowsCase& c = GetParam();
    ChildProcess first(0);
    ChildProcess second(0);
    ChildProcess third(0);
    ASSERT_TRUE(first.ready() && second.ready() && third.ready());
    backends.children->insert({first.id(), second.id(), third.id()});
    std::array<const ChildProcess*, 3> byRow{&first, &second, &third};
    for (const ChildProcess* child : byRow) {
        ASSERT_GT(waitForRow(child->id()), 0);
    }
    std::sort(byRow.begin(), byRow.end(), [&](const ChildProcess* a, const ChildProcess* b) {
        return grid().rowOfId(a->id()) < grid().rowOfId(b->id());
    });
    const ChildProcess& above = *byRow[0];
    const ChildProcess& chosen = *byRow[1];
    const ChildProcess& below = *byRow[2];
    ASSERT_EQ(grid().rowOfId(chosen.id()), 2);

    // A child listed above ends: the refresh moves the rows up under the
    // highlight, which stays on row 2.
    const auto moveTheRows = [&] {
        ASSERT_EQ(grid().selectedRows(), std::vector<int>{2});
        ASSERT_TRUE(endAndRefresh(above));
        ASSERT_EQ(grid().selectedRows(), std::vector<int>{2});
        ASSERT_EQ(grid().rowOfId(below.id()), 2);
    };
    switch (c.ask) {
    case Ask::LeftClickThenMenuKey:
        clickRow(2);
        chooseAfterMenuKey(TForm1::Terminate1, moveTheRows);
        break;
    case Ask::RightPress:
        chooseAfterRightClick(pixels(30), rowY(2), TForm1::Terminate1, moveTheRows);
        break;
    case Ask::KeyDownThenMenuKey:
        clickRow(1);
        ::SendMessageA(gridWindow(), WM_KEYDOWN, VK_DOWN, 0);
        chooseAfterMenuKey(TForm1::Terminate1, moveTheRows);
        break;
    case Ask::FirstClickOfADoubleClick:
        clickRow(2);
        moveTheRows();
        ASSERT_FALSE(HasFatalFailure());
        secondClickAt(rowY(2));
        break;
    }

    if (c.ask == Ask::FirstClickOfADoubleClick) {
        // The second click lands on another child than the first: the
        // double-click no longer names one process.
        EXPECT_TRUE(stillRuns(chosen));
        EXPECT_TRUE(stillRuns(below));
        EXPECT_TRUE(backends.control->opened.empty());
        return;
    }
    EXPECT_EQ(chosen.exitCode(), kTerminatedExitCode);
    EXPECT_TRUE(stillRuns(below));
    EXPECT_EQ(backends.control->opened, Ids{chosen.id()});
}

INSTANTIATE_TEST_SUITE_P(Asks, MovedRowsTest,
                         ::testing::Values(MovedRowsCase{"LeftClickThenMenuKey", Ask::LeftClickThenMenuKey},
                                           MovedRowsCase{"RightPress", Ask::RightPress},
                                           MovedRowsCase{"KeyDownThenMenuKey", Ask::KeyDownThenMenuKey},
                                           MovedRowsCase{"RowsMoveBetweenTheClicksOfADoubleClick",
                                                         Ask::FirstClickOfADoubleClick}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChosenProcessesTest, ADoubleClickBelowTheRowsSparesTheChildTheSelectionSlidOnto) {
    ChildProcess first(0);
    ChildProcess second(0);
    ASSERT_NO_FATAL_FAILURE(listUntilShown({&first, &second}));
    const bool firstOnTop = grid().rowOfId(first.id()) == 1;
    const ChildProcess& ended = firstOnTop ? first : second;
    const ChildProcess& spared = firstOnTop ? second : first;

    clickRow(1);
    ASSERT_EQ(grid().text(0, kColumnId), std::to_string(ended.id()));
    chooseAfterMenuKey(TForm1::Terminate1);
    ASSERT_EQ(ended.exitCode(), kTerminatedExitCode);

    // The ended child's row goes; the selection slides onto the other child.
    ASSERT_TRUE(pumpUntil(
        [&] {
            tickApplied(*form);
            return grid().itemCount() == 1;
        },
        5000));
    ASSERT_EQ(grid().selectedRows(), std::vector<int>{1});
    ASSERT_EQ(grid().rowOfId(spared.id()), 1);
    doubleClickAt(belowTheRows());

    EXPECT_TRUE(stillRuns(spared));
    EXPECT_TRUE(openedOnly(ended.id()));
}

TEST_F(ChosenProcessesTest, APressOnTheBlankRowChoosesNothingEvenWhenAChildLaterAppearsInIt) {
    ChildProcess child(0);
    ASSERT_TRUE(child.ready()) << child.whyNotReady();
    tickApplied(*form);
    ASSERT_EQ(grid().itemCount(), 1);
    ASSERT_EQ(grid().text(0, kColumnId), "");
    clickRow(1);
    ASSERT_EQ(grid().selectedRows(), std::vector<int>{1});

    backends.children->insert(child.id());
    ASSERT_EQ(waitForRow(child.id()), 1);
    ASSERT_EQ(grid().selectedRows(), std::vector<int>{1});
    chooseAfterMenuKey(TForm1::Terminate1);
    doubleClickAt(belowTheRows());

    EXPECT_TRUE(stillRuns(child));
    EXPECT_TRUE(backends.control->opened.empty());
}

// A drag chooses three children; a fourth starts and the refresh cuts the
// block to its focused row: the Menu key's Terminate ends that row's child
// alone.
TEST_F(ChosenProcessesTest, ABlockCutByARefreshEndsOnlyTheChildStillHighlighted) {
    ChildProcess first(0);
    ChildProcess second(0);
    ChildProcess third(0);
    ASSERT_NO_FATAL_FAILURE(listUntilShown({&first, &second, &third}));
    pressAt(WM_LBUTTONDOWN, MK_LBUTTON, pixels(30), rowY(1));
    ::SendMessageA(gridWindow(), WM_MOUSEMOVE, MK_LBUTTON, at(pixels(30), rowY(3)));
    ::SendMessageA(gridWindow(), WM_LBUTTONUP, 0, at(pixels(30), rowY(3)));
    ASSERT_EQ(grid().selectedRows(), (std::vector<int>{1, 2, 3}));
    const std::string focused = grid().text(2, kColumnId);

    ChildProcess newcomer(0);
    ASSERT_NO_FATAL_FAILURE(listUntilShown({&newcomer}));
    ASSERT_EQ(grid().selectedRows(), std::vector<int>{3});
    ASSERT_EQ(grid().text(2, kColumnId), focused);
    chooseAfterMenuKey(TForm1::Terminate1);

    EXPECT_EQ(backends.control->opened, Ids{static_cast<std::uint32_t>(std::stoul(focused))});
    int running = 0;
    for (const ChildProcess* child : {&first, &second, &third, &newcomer}) {
        running += stillRuns(*child) ? 1 : 0;
    }
    EXPECT_EQ(running, 3);
}

// The row hidden goes and the highlight slides onto the next child: the
// Menu key's Terminate and a double-click below the rows end nothing.
TEST_F(ChosenProcessesTest, AfterHideSelectedTheMenuKeysTerminateEndsNothing) {
    ChildProcess first(0);
    ChildProcess second(0);
    ASSERT_NO_FATAL_FAILURE(listUntilShown({&first, &second}));
    chooseAfterRightClick(pixels(30), rowY(1), TForm1::HideSelected1);
    // Both children run the one executable: both go.
    ASSERT_TRUE(pumpUntil([&] { return grid().itemCount() == 1 && grid().text(0, kColumnId).empty(); }, 5000));
    chooseAfterMenuKey(TForm1::ShowAll1);
    ASSERT_GT(waitForRow(first.id()), 0);
    ASSERT_GT(waitForRow(second.id()), 0);
    ASSERT_EQ(grid().selectedRows(), std::vector<int>{1});

    chooseAfterMenuKey(TForm1::Terminate1);
    doubleClickAt(belowTheRows());

    EXPECT_TRUE(stillRuns(first) && stillRuns(second));
    EXPECT_TRUE(backends.control->opened.empty());
}

// The refresh has rewritten the rows but no frame is drawn yet: the first
// click lands on what the screen showed in row 2.
TEST_F(ChosenProcessesTest, ADoubleClickOnAFrameNotYetDrawnEndsWhatTheScreenShowed) {
    ChildProcess first(0);
    ChildProcess second(0);
    ChildProcess third(0);
    ASSERT_NO_FATAL_FAILURE(listUntilShown({&first, &second, &third}));
    drawn();
    // Time to see the rows before the double-click.
    pumpFor(static_cast<DWORD>(form::kRowSteadyBeforeDoubleClickMs));
    const auto shownId = static_cast<std::uint32_t>(std::stoul(grid().text(1, kColumnId)));
    const auto aboveId = static_cast<std::uint32_t>(std::stoul(grid().text(0, kColumnId)));
    const ChildProcess* above = nullptr;
    for (const ChildProcess* child : {&first, &second, &third}) {
        above = child->id() == aboveId ? child : above;
    }
    ASSERT_NE(above, nullptr);
    ::TerminateProcess(above->handle(), 1);
    above->exitCode();
    // The timer's handler alone: nothing is drawn until messages are handled.
    tickApplied(*form);
    ASSERT_NE(grid().text(1, kColumnId), std::to_string(shownId));
    ::SendMessageA(gridWindow(), WM_LBUTTONDOWN, MK_LBUTTON, at(pixels(30), rowY(2)));
    ::SendMessageA(gridWindow(), WM_LBUTTONUP, 0, at(pixels(30), rowY(2)));
    secondClickAt(rowY(2));

    EXPECT_EQ(backends.control->opened, Ids{shownId});
}

}  // namespace
}  // namespace tervane::testing
