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

// A message that ends the program, arriving while the grid's menu is open,
// just before the user types an item's access key.
struct ClosingInMenu {
    const char* name;
    std::function<void(HWND window)> arrive;
    bool releasesTheList;
};
void PrintTo(const ClosingInMenu& closing, std::ostream* out) { *out << closing.name; }

class ClosingInMenuTest : public WindowTest, public ::testing::WithParamInterface<ClosingInMenu> {};

// The menu ends at once and the item typed after the closing never runs:
// the user's "Terminate Selected" does not end a process once the window
// has been told to go, nor touch the list the closing released.
TEST_P(ClosingInMenuTest, EndsTheMenuAndTheProgramAndRunsNoItemAfter) {
    ChildProcess chosen(1);
    ASSERT_TRUE(chosen.ready());
    backends.children->insert(chosen.id());
    const int row = waitForRow(chosen.id());
    ASSERT_GT(row, 0);
    clickRow(row);
    ASSERT_EQ(grid().selectedRows(), std::vector<int>{row});
    const WORD key = accessKeyOf(form->PopupMenu1, TForm1::Terminate1);
    ASSERT_NE(key, 0);
    ASSERT_EQ(::GetForegroundWindow(), form->Handle);

    InOpenMenu closing([&](HWND) {
        GetParam().arrive(form->Handle);
        typeKeyFromInsideALoop(key);
    });
    ::SendMessageA(gridWindow(), WM_KEYDOWN, VK_APPS, 0);
    bool quit = false;
    EXPECT_TRUE(pumpUntil([&] { return quit; }, 2000, &quit));
    ASSERT_TRUE(closing.ran()) << "no menu opened";
    EXPECT_EQ(closing.menu(), form->PopupMenu1);
    EXPECT_FALSE(closing.stuck());
    EXPECT_EQ(HideList == nullptr, GetParam().releasesTheList);
    EXPECT_TRUE(backends.control->opened.empty());
    EXPECT_EQ(::WaitForSingleObject(chosen.handle(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

INSTANTIATE_TEST_SUITE_P(
    Closings, ClosingInMenuTest,
    ::testing::Values(
        ClosingInMenu{"CloseSent", [](HWND window) { ::SendMessageA(window, WM_CLOSE, 0, 0); }, true},
        ClosingInMenu{"QuitPosted", [](HWND) { ::PostQuitMessage(0); }, true},
        ClosingInMenu{"SessionEnds", [](HWND window) { ::SendMessageA(window, WM_ENDSESSION, TRUE, 0); }, true},
        // The form releases the list as it goes.
        ClosingInMenu{"DestroySent", [](HWND window) { ::SendMessageA(window, WM_DESTROY, 0, 0); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tervane::testing
