#include "WindowTestSupport.h"
#include "tests/fakes/ListedSnapshotSource.h"
#include "win32/window/DesktopCentring.h"

#include <chrono>
#include <mutex>
#include <optional>

namespace tervane::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A snapshot source that notes when the first snapshot is asked for, on
// the reader's thread.
class FirstTickClock final : public ProcessSnapshotSource {
public:
    std::unique_ptr<ProcessSnapshot> takeSnapshot() override {
        const std::lock_guard lock(mutex_);
        if (!firstTick_) {
            firstTick_ = Clock::now();
        }
        return listed.takeSnapshot();
    }
    std::optional<Clock::time_point> firstTick() const {
        const std::lock_guard lock(mutex_);
        return firstTick_;
    }
    ListedSnapshotSource listed;

private:
    mutable std::mutex mutex_;
    std::optional<Clock::time_point> firstTick_;
};

TEST(StartUpTest, ShowsTheHeadersAndTheSelectedBlankRowUntilTheFirstTickAbout700msLater) {
    auto source = std::make_unique<FirstTickClock>();
    FirstTickClock& clock = *source;
    clock.listed.entries = {{4, 0, 1, "System", std::nullopt}};
    PlatformBackends backends = OwnChildrenBackends().make();
    backends.snapshotSource = std::move(source);

    const Clock::time_point created = Clock::now();
    TForm1 form(::GetModuleHandleA(nullptr), std::move(backends));
    form.Show();
    const GridReader grid(form.sgProcs->handle());

    char title[64] = {};
    ::GetWindowTextA(form.Handle, title, sizeof(title));
    EXPECT_STREQ(title, "Tervane");
    EXPECT_EQ(grid.header(0), "ID");
    EXPECT_EQ(grid.header(1), "Parent");
    EXPECT_EQ(grid.header(2), "Program");
    EXPECT_EQ(grid.header(3), "Threads");
    ASSERT_EQ(grid.itemCount(), 1);
    for (int column = 0; column < kColumnCount; ++column) {
        EXPECT_EQ(grid.text(0, column), "");
    }
    EXPECT_EQ(grid.selectedRows(), std::vector<int>{1});
    EXPECT_EQ(::GetFocus(), form.sgProcs->handle());

    // The timer counts from the window's creation; its tick waits for the
    // message loop, which a slow first showing of the window may delay.
    // The tick's read is done on the reader's thread and its row arrives
    // as a posted message after it.
    const Clock::time_point loopStarts = Clock::now();
    ASSERT_TRUE(pumpUntil([&] { return grid.text(0, kColumnProgram) == "System"; }, 5000));
    const std::optional<Clock::time_point> firstTick = clock.firstTick();
    ASSERT_TRUE(firstTick.has_value());
    using std::chrono::milliseconds;
    EXPECT_GE(std::chrono::duration_cast<milliseconds>(*firstTick - created).count(), 650);
    if (loopStarts - created < milliseconds(700)) {
        EXPECT_LT(std::chrono::duration_cast<milliseconds>(*firstTick - created).count(), 1500);
    } else {
        // Already due: the tick is the loop's first business.
        EXPECT_LT(std::chrono::duration_cast<milliseconds>(*firstTick - loopStarts).count(), 800);
    }
}

// The client area is the designed one at the screen's DPI; the frame
// around it is the system's, and centring takes it whole.
TEST(StartUpTest, OpensWithTheDesignedClientAreaCentredOnTheDesktopByItsFrame) {
    OwnChildrenBackends backends;
    TForm1 form(::GetModuleHandleA(nullptr), backends.make());
    form.Show();
    const win32::DpiScale scale = form.scale();
    RECT client;
    ::GetClientRect(form.Handle, &client);
    EXPECT_EQ(client.right, scale.toPixels(TForm1::kClientWidth));
    EXPECT_EQ(client.bottom, scale.toPixels(TForm1::kClientHeight));
    RECT frame;
    ::GetWindowRect(form.Handle, &frame);
    const POINT expected =
        win32::centredTopLeft(win32::virtualDesktop(), {frame.right - frame.left, frame.bottom - frame.top});
    EXPECT_EQ(frame.left, expected.x);
    EXPECT_EQ(frame.top, expected.y);
}

struct CentringCase {
    const char* name;
    RECT desktop;
    POINT expected;
};
void PrintTo(const CentringCase& c, std::ostream* out) { *out << c.name; }

class CentringTest : public ::testing::TestWithParam<CentringCase> {};

// A frame of 339 by 285 pixels, the window's at 96 dpi in the classic style.
TEST_P(CentringTest, CentresTheOuterFrameAndKeepsItOnTheDesktop) {
    const POINT topLeft = win32::centredTopLeft(GetParam().desktop, {339, 285});
    EXPECT_EQ(topLeft.x, GetParam().expected.x);
    EXPECT_EQ(topLeft.y, GetParam().expected.y);
}

INSTANTIATE_TEST_SUITE_P(Desktops, CentringTest,
                         ::testing::Values(CentringCase{"One1024x768", {0, 0, 1024, 768}, {342, 241}},
                                           CentringCase{"TwoSideBySide", {0, 0, 2048, 768}, {854, 241}},
                                           CentringCase{"LeftOfPrimary", {-1024, 0, 1024, 768}, {-170, 241}},
                                           CentringCase{"Smaller", {0, 0, 320, 240}, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartUpTest, TheStripAboveTheGridStays16UnitsHighAsTheWindowIsSized) {
    OwnChildrenBackends backends;
    TForm1 form(::GetModuleHandleA(nullptr), backends.make());
    for (const SIZE size : {SIZE{339, 285}, SIZE{600, 500}, SIZE{200, 150}}) {
        ::SetWindowPos(form.Handle, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT client;
        RECT grid;
        ::GetClientRect(form.Handle, &client);
        ::GetWindowRect(form.sgProcs->handle(), &grid);
        ::MapWindowPoints(HWND_DESKTOP, form.Handle, reinterpret_cast<POINT*>(&grid), 2);
        EXPECT_EQ(grid.top, form.scale().toPixels(TForm1::kStripHeight));
        EXPECT_EQ(grid.left, 0);
        EXPECT_EQ(grid.right, client.right);
        EXPECT_EQ(grid.bottom, client.bottom);
    }
}

}  // namespace
}  // namespace tervane::testing
