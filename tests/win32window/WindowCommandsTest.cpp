/*
 * Gives the window its menu commands and its various endings, and checks what each leaves behind:
 * style, place, table, the global HideList, the quit message and the number of FormClose runs.
 * Commands are sent straight to the form, so their direct effects can be checked on return, while
 * a quit shows only once messages are pumped. The form under test is a subclass that counts
 * FormClose and then runs the real one.
 */
#include "WindowTestSupport.h"
#include "tests/fakes/ListedSnapshotSource.h"

namespace tervane::testing {
namespace {

// Counts the runs of FormClose, which still releases the list.
class CountingForm final : public TForm1 {
public:
    using TForm1::TForm1;
    void FormClose(void* Sender, TCloseAction& Action) override {
        ++formCloseRuns;
        TForm1::FormClose(Sender, Action);
    }
    int formCloseRuns = 0;
};

class WindowCommandsTest : public WindowTest {
protected:
    // The entries are filled before the form exists, so no reader can be using them yet. The tick
    // at the end puts all 40 rows in the grid before a test starts.
    void createForm() override {
        PlatformBackends made = withListedSnapshot(backends.make(), listed);
        for (std::uint32_t id = 100; id < 140; ++id) {
            listed->entries.push_back({id, 4, 2, "listed.exe", id});
        }
        auto counting = std::make_unique<CountingForm>(::GetModuleHandleA(nullptr), std::move(made));
        counted = counting.get();
        form = std::move(counting);
        form->Show();
        tickApplied(*form);
    }
    RECT frame() const {
        RECT placed;
        ::GetWindowRect(form->Handle, &placed);
        return placed;
    }
    // Asks the system for the style actually in force; FormStyle, the form's own record, is
    // checked beside it.
    bool topmost() const { return (::GetWindowLongA(form->Handle, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

    ListedSnapshotSource* listed = nullptr;
    // The same object as `form`, seen as its real type; it dangles once `form` is reset.
    CountingForm* counted = nullptr;
};

// The test macros would not find this operator by the type of RECT, which is global, so rectangles
// are compared inside EXPECT_TRUE.
bool operator==(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != FALSE; }

TEST_F(WindowCommandsTest, StayOnTopAndDefaultSetAndClearTopmostKeepingPlaceSizeAndTable) {
    form->sgProcs->selectRows(5, 9);
    form->sgProcs->setTopRow(4);
    form->sgProcs->setColumnWidth(2, 90);
    const RECT before = frame();
    const int ticks = listed->snapshotsTaken;

    // The second pass gives the command to a form already in that state, where one that merely
    // toggled would fail.
    for (int twice = 0; twice < 2; ++twice) {
        choose(TForm1::StayOnTop1);
        EXPECT_TRUE(topmost());
        EXPECT_EQ(form->FormStyle(), fsStayOnTop);
        EXPECT_TRUE(frame() == before);
    }
    for (int twice = 0; twice < 2; ++twice) {
        choose(TForm1::Default1);
        EXPECT_FALSE(topmost());
        EXPECT_EQ(form->FormStyle(), fsNormal);
        EXPECT_TRUE(frame() == before);
    }
    EXPECT_EQ(form->sgProcs->selection(), (RowSelection{5, 9}));
    EXPECT_EQ(form->sgProcs->topRow(), 4);
    EXPECT_EQ(form->sgProcs->columnWidth(2), 90);
    EXPECT_EQ(grid().itemCount(), 40);
    // The refresh goes on.
    EXPECT_TRUE(pumpUntil([&] { return listed->snapshotsTaken >= ticks + 2; }, 5000));
}

TEST_F(WindowCommandsTest, CloseInEitherMenuLeavesEverythingAsItWas) {
    form->sgProcs->selectRows(2, 3);
    for (const UINT close : {TForm1::Cancel1, TForm1::Cancel2}) {
        bool quit = false;
        choose(close);
        // The condition is never met, so messages run for the full 100 ms and a late quit would be
        // seen.
        pumpUntil([] { return false; }, 100, &quit);
        EXPECT_FALSE(quit);
        EXPECT_TRUE(::IsWindowVisible(form->Handle));
        EXPECT_NE(HideList, nullptr);
        EXPECT_EQ(counted->formCloseRuns, 0);
        EXPECT_EQ(form->sgProcs->selection(), (RowSelection{2, 3}));
    }
}

TEST_F(WindowCommandsTest, ExitReleasesTheListAndEndsTheLoopWithoutFormClose) {
    choose(TForm1::StayOnTop1);
    bool quit = false;
    choose(TForm1::Exit1);
    // Checked before any message is pumped: the command itself releases the list.
    EXPECT_EQ(HideList, nullptr);
    EXPECT_TRUE(pumpUntil([&] { return quit; }, 1000, &quit));
    EXPECT_EQ(counted->formCloseRuns, 0);
    // A tick that still arrives refreshes nothing.
    const int ticks = listed->snapshotsTaken;
    // Called directly, standing in for a timer message left over after the exit.
    form->Timer1Timer(nullptr);
    EXPECT_EQ(listed->snapshotsTaken, ticks);
}

TEST_F(WindowCommandsTest, ClosingTheWindowRunsFormCloseOnceWhichReleasesTheList) {
    bool quit = false;
    ::SendMessageA(form->Handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(pumpUntil([&] { return quit; }, 1000, &quit));
    EXPECT_EQ(counted->formCloseRuns, 1);
    EXPECT_EQ(HideList, nullptr);
}

// Destroyed by anything but the program's own shutdown, the window ends the
// loop; the form then goes as on every road and takes the list with it.
TEST_F(WindowCommandsTest, AWindowDestroyedFromOutsideEndsTheLoop) {
    bool quit = false;
    ::DestroyWindow(form->Handle);
    EXPECT_TRUE(pumpUntil([&] { return quit; }, 1000, &quit));
    EXPECT_EQ(counted->formCloseRuns, 0);
    // Losing the window does not release the list; only the form's own end does, just below.
    ASSERT_NE(HideList, nullptr);
    form.reset();
    EXPECT_EQ(HideList, nullptr);
}

// The program's own shutdown posts no second quit, which would close the
// error box shown after it at once.
TEST_F(WindowCommandsTest, TheProgramsOwnShutdownPostsNoQuit) {
    // TearDown resets the pointer again, which does nothing when it is empty.
    form.reset();
    MSG message;
    // The filter admits WM_QUIT alone, so other waiting messages cannot make this fail.
    EXPECT_FALSE(::PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace
}  // namespace tervane::testing
