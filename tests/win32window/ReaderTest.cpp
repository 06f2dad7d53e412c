// The snapshot read on the reader's thread and handed to the window as a
// posted message: ticks skipped while a read is under way, the window's end
// in the middle of a read, and a failed read that changes nothing.
#include "WindowTestSupport.h"
#include "tests/fakes/GatedSnapshotSource.h"
#include "tests/fakes/ListedSnapshotSource.h"

namespace tervane::testing {
namespace {

std::vector<ProcessEntry> listedProcesses(std::uint32_t count) {
    std::vector<ProcessEntry> entries;
    for (std::uint32_t id = 100; id < 100 + count; ++id) {
        entries.push_back({id, 4, 2, "listed.exe", id});
    }
    return entries;
}

// A timer tick as Windows delivers it: a message to the window.
void timerTick(const TForm1& form) { ::SendMessageA(form.Handle, WM_TIMER, TForm1::Timer1, 0); }

class GatedReaderTest : public WindowTest {
protected:
    void createForm() override {
        PlatformBackends made = backends.make();
        auto source = std::make_unique<GatedSnapshotSource>();
        gated = source.get();
        made.snapshotSource = std::move(source);
        form = std::make_unique<TForm1>(::GetModuleHandleA(nullptr), std::move(made));
    }

    GatedSnapshotSource* gated = nullptr;
};

TEST_F(GatedReaderTest, TicksWhileAReadIsUnderWayAreSkippedAndItsRowsArriveAsAPostedMessage) {
    // No read of the timer's is under way before the test holds the walk.
    tickApplied(*form);
    gated->list(listedProcesses(3));
    gated->holdAt(1);
    const int taken = gated->snapshotsTaken();
    timerTick(*form);
    gated->waitUntilHeld();
    timerTick(*form);
    timerTick(*form);
    pumpFor(50);
    EXPECT_EQ(gated->snapshotsTaken(), taken + 1);
    EXPECT_EQ(grid().itemCount(), 1);

    gated->open();
    ASSERT_TRUE(pumpUntil([&] { return grid().itemCount() == 3; }, 10000));
    EXPECT_EQ(grid().text(2, kColumnId), "102");
    EXPECT_FALSE(form->controller().readInFlight());
}

TEST_F(GatedReaderTest, ExitInTheMiddleOfAReadEndsTheLoopAndTheWindowGoesWithItsReader) {
    tickApplied(*form);
    gated->holdAt(0, true);
    gated->open();
    timerTick(*form);
    gated->waitForEntries(1000);
    choose(TForm1::Exit1);
    bool quit = false;
    EXPECT_TRUE(pumpUntil([&] { return quit; }, 5000, &quit));
    EXPECT_EQ(HideList, nullptr);
    // The reader stops between two entries and is joined: a reader that did
    // not would hang the test here.
    form.reset();
}

class FailingReadTest : public WindowTest {
protected:
    void createForm() override {
        form = std::make_unique<TForm1>(::GetModuleHandleA(nullptr), withListedSnapshot(backends.make(), listed));
        listed->entries = listedProcesses(3);
    }

    ListedSnapshotSource* listed = nullptr;
};

TEST_F(FailingReadTest, AReadThatCannotTakeItsSnapshotLeavesTheTableAsItWas) {
    tickApplied(*form);
    ASSERT_EQ(grid().itemCount(), 3);
    listed->entries = listedProcesses(5);
    listed->snapshotFails = true;
    timerTick(*form);
    ASSERT_TRUE(pumpUntil([&] { return !form->controller().readInFlight(); }, 10000));
    EXPECT_EQ(grid().itemCount(), 3);
    EXPECT_EQ(grid().text(2, kColumnId), "102");
}

}  // namespace
}  // namespace tervane::testing
