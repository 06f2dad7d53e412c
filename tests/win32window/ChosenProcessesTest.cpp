#include "WindowTestSupport.h"
#include "tests/win32/ChildProcess.h"

#include <algorithm>
#include <array>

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
                form->Timer1Timer(nullptr);
                return grid().rowOfId(child.id()) < 0;
            },
            5000);
    }
    // True when every process the control was asked to open is `only`.
    bool openedOnly(std::uint32_t only) const {
        const Ids& opened = backends.control->opened;
        return std::all_of(opened.begin(), opened.end(), [&](std::uint32_t id) { return id == only; });
    }
};

enum class Pick { LeftClick, RightClick, KeyDown };
enum class Command { Menu, SecondClickOfADoubleClick };

struct MovedRowsCase {
    const char* name;
    Pick pick;
    Command command;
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

    switch (c.pick) {
    case Pick::LeftClick:
        clickRow(2);
        break;
    case Pick::RightClick:
        // The press alone: its release would open the menu's own loop.
        ::SendMessageA(gridWindow(), WM_RBUTTONDOWN, MK_RBUTTON, at(30, rowY(2)));
        break;
    case Pick::KeyDown:
        clickRow(1);
        ::SendMessageA(gridWindow(), WM_KEYDOWN, VK_DOWN, 0);
        break;
    }
    ASSERT_EQ(grid().selectedRows(), std::vector<int>{2});

    // A child listed above ends: the refresh moves the rows up under the
    // highlight, which stays on row 2.
    ASSERT_TRUE(endAndRefresh(above));
    ASSERT_EQ(grid().selectedRows(), std::vector<int>{2});
    ASSERT_EQ(grid().rowOfId(below.id()), 2);

    if (c.command == Command::Menu) {
        choose(TForm1::Terminate1);
    } else {
        secondClickAt(rowY(2));
    }

    EXPECT_EQ(chosen.exitCode(), kTerminatedExitCode);
    EXPECT_TRUE(stillRuns(below));
    EXPECT_EQ(backends.control->opened, Ids{chosen.id()});
    EXPECT_TRUE(backends.control->refused.empty());
}

INSTANTIATE_TEST_SUITE_P(Picks, MovedRowsTest,
                         ::testing::Values(MovedRowsCase{"LeftClickThenMenu", Pick::LeftClick, Command::Menu},
                                           MovedRowsCase{"RightClickThenMenu", Pick::RightClick, Command::Menu},
                                           MovedRowsCase{"KeyThenMenu", Pick::KeyDown, Command::Menu},
                                           MovedRowsCase{"RowsMoveBetweenTheClicksOfADoubleClick", Pick::LeftClick,
                                                         Command::SecondClickOfADoubleClick}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChosenProcessesTest, ADoubleClickBelowTheRowsSparesTheChildTheSelectionSlidOnto) {
    ChildProcess first(0);
    ChildProcess second(0);
    ASSERT_TRUE(first.ready() && second.ready());
    backends.children->insert({first.id(), second.id()});
    ASSERT_GT(waitForRow(first.id()), 0);
    ASSERT_GT(waitForRow(second.id()), 0);
    const bool firstOnTop = grid().rowOfId(first.id()) == 1;
    const ChildProcess& ended = firstOnTop ? first : second;
    const ChildProcess& spared = firstOnTop ? second : first;

    clickRow(1);
    ASSERT_EQ(grid().text(0, kColumnId), std::to_string(ended.id()));
    choose(TForm1::Terminate1);
    ASSERT_EQ(ended.exitCode(), kTerminatedExitCode);

    // The ended child's row goes; the selection slides onto the other child.
    ASSERT_TRUE(pumpUntil(
        [&] {
            form->Timer1Timer(nullptr);
            return grid().itemCount() == 1;
        },
        5000));
    ASSERT_EQ(grid().selectedRows(), std::vector<int>{1});
    ASSERT_EQ(grid().rowOfId(spared.id()), 1);
    doubleClickAt(belowTheRows());

    EXPECT_TRUE(stillRuns(spared));
    EXPECT_TRUE(openedOnly(ended.id()));
    EXPECT_TRUE(backends.control->refused.empty());
}

TEST_F(ChosenProcessesTest, APressOnTheBlankRowChoosesNothingEvenWhenAChildLaterAppearsInIt) {
    ChildProcess child(0);
    ASSERT_TRUE(child.ready());
    form->Timer1Timer(nullptr);
    ASSERT_EQ(grid().itemCount(), 1);
    ASSERT_EQ(grid().text(0, kColumnId), "");
    clickRow(1);
    ASSERT_EQ(grid().selectedRows(), std::vector<int>{1});

    backends.children->insert(child.id());
    ASSERT_EQ(waitForRow(child.id()), 1);
    ASSERT_EQ(grid().selectedRows(), std::vector<int>{1});
    choose(TForm1::Terminate1);
    doubleClickAt(belowTheRows());

    EXPECT_TRUE(stillRuns(child));
    EXPECT_TRUE(backends.control->opened.empty());
}

}  // namespace
}  // namespace tervane::testing
