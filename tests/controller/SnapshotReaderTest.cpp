#include "controller/ProcessTableController.h"

#include "tests/fakes/FakeControlledGrid.h"
#include "tests/fakes/GatedSnapshotSource.h"
#include "tests/fakes/ListedSnapshotSource.h"
#include "tests/fakes/RecordingProcessControl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace tervane {
namespace {

using testing::FakeControlledGrid;
using testing::GatedSnapshotSource;
using testing::ListedSnapshotSource;
using testing::RecordingProcessControl;

ProcessEntry process(char name) {
    const auto pid = static_cast<std::uint32_t>(100 + (name - 'a' + 1));
    return {pid, 1, 1, std::string(1, name), pid * 10u};
}

std::vector<ProcessEntry> processes(const std::string& names) {
    std::vector<ProcessEntry> entries;
    for (const char name : names) {
        entries.push_back(process(name));
    }
    return entries;
}

// Stands for the toolkit's queue: the test is the window's thread, and runs
// what was posted when it takes it.
class PostedReads final : public ReadHandOver {
public:
    void readFinished() override {
        {
            const std::lock_guard lock(mutex_);
            ++posted_;
        }
        posted.notify_all();
    }
    // Waits for a read to be posted and takes it off the queue.
    void waitForOne() {
        std::unique_lock lock(mutex_);
        posted.wait(lock, [this] { return posted_ > 0; });
        --posted_;
    }
    bool anyWaiting() {
        const std::lock_guard lock(mutex_);
        return posted_ > 0;
    }

private:
    std::mutex mutex_;
    std::condition_variable posted;
    int posted_ = 0;
};

// The controller of a window, reading through its own thread.
template <typename Source>
class ReadingTable {
public:
    ReadingTable() {
        auto ownSource = std::make_unique<Source>();
        auto ownControl = std::make_unique<RecordingProcessControl>();
        source = ownSource.get();
        control = ownControl.get();
        controller = std::make_unique<ProcessTableController>(
            grid, PlatformBackends{std::move(ownSource), std::move(ownControl), kLinuxTaskNameRule});
        controller->createHideList();
        controller->setClock([this] { return now; });
        controller->startReader(posted);
    }
    void alive(const std::string& names) {
        for (const ProcessEntry& entry : processes(names)) {
            control->existing[entry.processId] = *entry.startTime;
        }
    }
    // A tick, its read posted and applied, and the frame that shows it.
    void tickAndDraw() {
        controller->refresh();
        posted.waitForOne();
        controller->applyRead();
        controller->frameDrawn();
    }
    std::vector<std::string> programs() const {
        std::vector<std::string> names;
        for (int row = 1; row < grid.rowCount(); ++row) {
            names.push_back(grid.cell(kColumnProgram, row));
        }
        return names;
    }
    // A right press on `row` as the last frame drew it, and the menu's item.
    void terminateFromMenuAt(int row) {
        now += 1000;
        controller->mouseDown({GridButton::Right, {}, 30, row * GridRows::kRowPitch + 9});
        controller->menuAsked();
        controller->terminateTargets();
    }
    std::vector<std::string> ended() const {
        std::vector<std::string> names;
        for (const std::string& call : control->calls) {
            if (call.rfind("terminate ", 0) == 0) {
                names.emplace_back(1, static_cast<char>('a' + (std::stoul(call.substr(10)) - 101)));
            }
        }
        return names;
    }

    PostedReads posted;
    FakeControlledGrid grid;
    Source* source = nullptr;
    RecordingProcessControl* control = nullptr;
    std::uint64_t now = 10000;
    // Last: it goes first, and its reader with it.
    std::unique_ptr<ProcessTableController> controller;
};

TEST(SnapshotReaderTest, TicksWhileAReadIsUnderWayOrNotAppliedAreSkippedNotQueued) {
    ReadingTable<GatedSnapshotSource> table;
    table.source->list(processes("abc"));
    table.source->holdAt(1);
    table.controller->refresh();
    table.source->waitUntilHeld();
    // The walk is held: the ticks that come meanwhile start nothing.
    table.controller->refresh();
    table.controller->refresh();
    EXPECT_TRUE(table.controller->readInFlight());
    table.source->open();
    table.posted.waitForOne();
    // Finished but not applied yet: still one read in flight.
    table.controller->refresh();
    // A tick that had been queued would start its read as soon as the
    // first was done: give it the time to.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(table.source->snapshotsTaken(), 1);
    EXPECT_EQ(table.programs(), std::vector<std::string>{""});
    table.controller->applyRead();
    EXPECT_EQ(table.programs(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(table.posted.anyWaiting());

    // The next tick reads again.
    table.source->list(processes("bc"));
    table.tickAndDraw();
    EXPECT_EQ(table.source->snapshotsTaken(), 2);
    EXPECT_EQ(table.programs(), (std::vector<std::string>{"b", "c"}));
}

// Each road the program ends by stops a walk that would not end by itself;
// a walk that never looked for the stop would hang the test here.
TEST(SnapshotReaderTest, EndingStopsAReadInTheMiddleAndAppliesNothing) {
    struct Case {
        const char* what;
        void (*end)(ReadingTable<GatedSnapshotSource>&);
    };
    const Case cases[] = {
        {"the hide list released (Exit, closing)", [](auto& table) { table.controller->releaseHideList(); }},
        {"the controller destroyed with the window", [](auto& table) { table.controller.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadingTable<GatedSnapshotSource> table;
        table.source->holdAt(0, true);
        table.source->open();
        table.controller->refresh();
        table.source->waitForEntries(1000);
        c.end(table);
        EXPECT_FALSE(table.posted.anyWaiting());
        EXPECT_EQ(table.programs(), std::vector<std::string>{""});
    }
}

TEST(SnapshotReaderTest, AReadThatFailsChangesNothing) {
    struct Case {
        const char* what;
        void (*fail)(ListedSnapshotSource&);
        bool throws;
    };
    const Case cases[] = {
        {"no snapshot", [](ListedSnapshotSource& source) { source.snapshotFails = true; }, false},
        {"the walk fails halfway", [](ListedSnapshotSource& source) { source.throwAfter = 1; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadingTable<ListedSnapshotSource> table;
        table.alive("abcd");
        table.source->entries = processes("abc");
        table.tickAndDraw();
        table.source->entries = processes("dcb");
        c.fail(*table.source);
        table.controller->refresh();
        table.posted.waitForOne();
        if (c.throws) {
            EXPECT_THROW(table.controller->applyRead(), std::bad_alloc);
        } else {
            table.controller->applyRead();
        }
        table.controller->frameDrawn();
        EXPECT_EQ(table.programs(), (std::vector<std::string>{"a", "b", "c"}));
        // The rows still name their processes.
        table.terminateFromMenuAt(2);
        EXPECT_EQ(table.ended(), std::vector<std::string>{"b"});
    }
}

// A read applied before the frame that shows it: a press meanwhile lands on
// what the screen still shows, and once the frame is drawn the menu acts on
// nothing the user did not choose.
TEST(SnapshotReaderTest, AReadAppliedBeforeItsFrameMovesNoCommandOntoAnotherProcess) {
    ReadingTable<ListedSnapshotSource> table;
    table.alive("abc");
    table.source->entries = processes("abc");
    table.tickAndDraw();

    table.source->entries = processes("cab");
    table.controller->refresh();
    table.posted.waitForOne();
    table.controller->applyRead();
    table.terminateFromMenuAt(2);
    EXPECT_EQ(table.ended(), std::vector<std::string>{"b"});

    // Row 2 now shows "a", which nobody chose.
    table.controller->frameDrawn();
    table.alive("b");
    if (table.controller->key(form::Key::Menu, {}).kind == form::KeyAction::Kind::OpenMenu) {
        table.controller->menuAsked();
    }
    table.controller->terminateTargets();
    EXPECT_EQ(table.ended(), std::vector<std::string>{"b"});
}

}  // namespace
}  // namespace tervane
