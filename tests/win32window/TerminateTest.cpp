#include "WindowTestSupport.h"
#include "controller/FormDescription.h"
#include "tests/win32/ChildProcess.h"

namespace tervane::testing {
namespace {

enum class Route { Menu, DoubleClick };
void PrintTo(Route route, std::ostream* out) { *out << (route == Route::Menu ? "menu" : "double-click"); }

class TerminateTest : public WindowTest, public ::testing::WithParamInterface<Route> {};

TEST_P(TerminateTest, EndsTheSelectedChildAloneWithExitCodeMinusNine) {
    ChildProcess chosen(1);
    ChildProcess bystander(1);
    ASSERT_TRUE(chosen.ready() && bystander.ready());
    backends.children->insert({chosen.id(), bystander.id()});
    const int row = waitForRow(chosen.id());
    ASSERT_GT(waitForRow(bystander.id()), 0);
    ASSERT_GT(row, 0);

    // The user picks the chosen child's row, having had time to see it;
    // only it is selected just before the command.
    pumpFor(static_cast<DWORD>(form::kRowSteadyBeforeDoubleClickMs));
    clickRow(row);
    ASSERT_EQ(grid().selectedRows(), std::vector<int>{row});
    ASSERT_EQ(grid().text(row - 1, kColumnId), std::to_string(chosen.id()));
    if (GetParam() == Route::Menu) {
        chooseAfterMenuKey(TForm1::Terminate1);
    } else {
        doubleClickAt(rowY(row));
    }

    EXPECT_EQ(chosen.exitCode(), kTerminatedExitCode);
    EXPECT_EQ(::WaitForSingleObject(bystander.handle(), 200), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(backends.control->opened, std::vector<std::uint32_t>{chosen.id()});
}

INSTANTIATE_TEST_SUITE_P(Routes, TerminateTest, ::testing::Values(Route::Menu, Route::DoubleClick),
                         [](const auto& info) { return info.param == Route::Menu ? "Menu" : "DoubleClick"; });

// The refresh finds no child: the user picks the blank row and gives the
// command every way there is.
TEST_F(TerminateTest, TheBlankRowEndsNothing) {
    tickApplied(*form);
    ASSERT_EQ(grid().itemCount(), 1);
    ASSERT_EQ(grid().text(0, kColumnId), "");
    clickRow(1);
    ASSERT_EQ(grid().selectedRows(), std::vector<int>{1});
    chooseAfterMenuKey(TForm1::Terminate1);
    doubleClickAt(rowY(1));
    chooseAfterRightClick(pixels(30), rowY(1), TForm1::Terminate1);
    EXPECT_TRUE(backends.control->opened.empty());
}

}  // namespace
}  // namespace tervane::testing
