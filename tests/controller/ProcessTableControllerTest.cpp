#include "controller/ProcessTableController.h"

#include "tests/fakes/FakeControlledGrid.h"
#include "tests/fakes/ListedSnapshotSource.h"
#include "tests/fakes/RecordingProcessControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tervane {
namespace {

using testing::FakeControlledGrid;
using testing::ListedSnapshotSource;
using testing::RecordingProcessControl;
using Names = std::vector<std::string>;

// Processes known by a one-letter name: "a" is pid 101, started at 1010.
ProcessEntry process(char name) {
    const auto pid = static_cast<std::uint32_t>(100 + (name - 'a' + 1));
    return {pid, 1, 1, std::string(1, name), pid * 10u};
}

// `name` as a snapshot lists it that leaves the start time to be read when
// it is needed, taken at 5000.
ProcessEntry listedForLater(char name) {
    ProcessEntry entry = process(name);
    entry.startTime.reset();
    entry.listedAt = 5000;
    return entry;
}

// The same pid as `name`, handed to a later process.
ProcessEntry reused(char name) {
    ProcessEntry entry = process(name);
    entry.startTime = *entry.startTime + 1;
    entry.exeFile += "-later";
    return entry;
}

// A table with no window: the controller over a listed snapshot, a control
// that ends only the processes listed last, and a grid whose screen shows
// what changed once a frame is drawn. Pixels count from the top of the
// header row, as in the windows.
class Table {
public:
    explicit Table(int visibleRows = 10) : grid(visibleRows), controller(grid, makeBackends()) {
        controller.createHideList();
    }

    // Lists `processes` from the next refresh on; they are the ones alive.
    void list(const std::string& names) {
        std::vector<ProcessEntry> entries;
        for (const char name : names) {
            entries.push_back(process(name));
        }
        list(entries);
    }
    void list(const std::vector<ProcessEntry>& entries) {
        source->entries = entries;
        control->existing.clear();
        for (const ProcessEntry& entry : entries) {
            // A start time the snapshot left out is what process() gives.
            control->existing[entry.processId] = entry.startTime.value_or(entry.processId * 10u);
        }
    }
    // A tick and the frame that shows it.
    void tick() {
        controller.refresh();
        draw();
    }
    // A tick whose frame is not drawn yet.
    void tickNotDrawn() { controller.refresh(); }
    void draw() {
        controller.frameDrawn();
        screenTop_ = grid.rows().topRow();
    }

    // The middle of `row`'s band as the screen shows it.
    int yOf(int row) const { return (row - screenTop_ + GridRows::kFixedRows) * GridRows::kRowPitch + 9; }
    int header() const { return 9; }
    int belowTheRows() const { return yOf(grid.rowCount() + 2); }

    void click(int row, bool shift = false) {
        controller.leftPress(yOf(row), true, shift);
        controller.leftRelease();
    }
    void drag(int fromRow, int toRow) {
        controller.leftPress(yOf(fromRow), true, false);
        controller.dragTo(yOf(toRow));
        controller.leftRelease();
    }
    // A double-click at `y`: its first click, then its second.
    void firstClickAt(int y) {
        controller.leftPress(y, true, false);
        controller.leftRelease();
    }
    void secondClick() { controller.terminateTargets(); }
    void rightPress(int y) { controller.rightPress(y); }
    void menuKey() { controller.menuAsked(); }
    void key(GridKey key, bool shift = false) { controller.key(key, shift); }
    void terminate() { controller.terminateTargets(); }
    void hide() { controller.hideTargets(); }

    Names ended() const {
        Names names;
        for (const std::string& call : control->calls) {
            if (call.rfind("terminate ", 0) == 0) {
                const auto pid = std::stoul(call.substr(10));
                names.push_back(std::string(1, static_cast<char>('a' + (pid - 101))));
            }
        }
        return names;
    }
    Names hidden() const {
        Names names;
        for (int index = 0; index < controller.hideList()->count(); ++index) {
            names.push_back((*controller.hideList())[index]);
        }
        return names;
    }

    ListedSnapshotSource* source = nullptr;
    RecordingProcessControl* control = nullptr;
    FakeControlledGrid grid;
    ProcessTableController controller;

private:
    PlatformBackends makeBackends() {
        auto ownSource = std::make_unique<ListedSnapshotSource>();
        auto ownControl = std::make_unique<RecordingProcessControl>();
        source = ownSource.get();
        control = ownControl.get();
        return {std::move(ownSource), std::move(ownControl), kLinuxTaskNameRule};
    }

    int screenTop_ = 1;
};

struct Road {
    std::string name;
    std::function<void(Table&)> play;
    Names ended;
    Names hidden;
};

class ChosenProcessRoadsTest : public ::testing::TestWithParam<Road> {};

TEST_P(ChosenProcessRoadsTest, EndsAndHidesOnlyWhatTheUserChoseAndStillSeesHighlighted) {
    const Road& road = GetParam();
    Table table;
    road.play(table);
    EXPECT_EQ(table.ended(), road.ended);
    EXPECT_EQ(table.hidden(), road.hidden);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, ChosenProcessRoadsTest,
    ::testing::Values(Road{"TheRowRightClickedStaysTheTargetWhileTheMenuIsOpenAndRowsMove",
                           [](Table& t) {
                               t.list("abc");
                               t.tick();
                               t.rightPress(t.yOf(2));
                               t.list("bc");
                               t.tick();
                               t.terminate();
                           },
                           {"b"},
                           {}},
                      Road{"ADoubleClickEndsWhatItsFirstClickChoseWhenRowsMoveBetweenItsClicks",
                           [](Table& t) {
                               t.list("abc");
                               t.tick();
                               t.firstClickAt(t.yOf(2));
                               t.list("bc");
                               t.tick();
                               t.secondClick();
                           },
                           {"b"},
                           {}},
                      Road{"AfterTheChosenProcessEndedTheProcessTheHighlightSlidOntoIsSpared",
                           [](Table& t) {
                               t.list("ab");
                               t.tick();
                               t.click(1);
                               t.terminate();
                               t.list("b");
                               t.tick();
                               t.firstClickAt(t.belowTheRows());
                               t.secondClick();
                               t.menuKey();
                               t.terminate();
                           },
                           {"a"},
                           {}},
                      Road{"AReusedIdentifierIsNotTheProcessChosen",
                           [](Table& t) {
                               t.list("a");
                               t.tick();
                               t.click(1);
                               t.list({reused('a')});
                               t.tick();
                               t.menuKey();
                               t.terminate();
                           },
                           {},
                           {}},
                      Road{"AnIdentifierReusedWhileTheMenuIsOpenIsRefusedAtTheSignal",
                           [](Table& t) {
                               t.list("a");
                               t.tick();
                               t.rightPress(t.yOf(1));
                               t.list({reused('a')});
                               t.tick();
                               t.terminate();
                               EXPECT_EQ(t.control->calls, (std::vector<std::string>{"open 101"}));
                           },
                           {},
                           {}},
                      Road{"ABlockCutByARefreshActsOnlyOnTheFocusedRowsProcess",
                           [](Table& t) {
                               t.list("abcde");
                               t.tick();
                               t.drag(1, 4);
                               t.list("abcdef");
                               t.tick();
                               t.menuKey();
                               t.terminate();
                           },
                           {"d"},
                           {}},
                      Road{"ABlockCutByARefreshThatMovedRowsActsOnTheChosenProcessNowFocused",
                           [](Table& t) {
                               t.list("bcdef");
                               t.tick();
                               t.click(1);
                               t.click(4, true);
                               t.list("abcdef");
                               t.tick();
                               t.menuKey();
                               t.hide();
                           },
                           {},
                           {"d"}},
                      Road{"ABlockExtendedByKeysAndCutActsOnTheFocusedRowOnly",
                           [](Table& t) {
                               t.list("abcde");
                               t.tick();
                               t.click(2);
                               t.key(GridKey::Down, true);
                               t.key(GridKey::Down, true);
                               t.list("abcdefg");
                               t.tick();
                               t.firstClickAt(t.header());
                               t.secondClick();
                           },
                           {"d"},
                           {}},
                      Road{"AfterHideSelectedTheMenuKeyEndsNothing",
                           [](Table& t) {
                               t.list("abc");
                               t.tick();
                               t.rightPress(t.yOf(2));
                               t.hide();
                               t.tick();
                               t.menuKey();
                               t.terminate();
                               t.hide();
                           },
                           {},
                           {"b"}},
                      Road{"HideSelectedThenTheMenuKeyBeforeTheNextRefreshEndsNothing",
                           [](Table& t) {
                               t.list("abc");
                               t.tick();
                               t.rightPress(t.yOf(2));
                               t.hide();
                               t.menuKey();
                               t.terminate();
                           },
                           {},
                           {"b"}},
                      Road{"AfterHideSelectedADoubleClickBelowTheRowsEndsNothing",
                           [](Table& t) {
                               t.list("abc");
                               t.tick();
                               t.rightPress(t.yOf(2));
                               t.hide();
                               t.tick();
                               t.firstClickAt(t.belowTheRows());
                               t.secondClick();
                           },
                           {},
                           {"b"}},
                      Road{"AfterHideSelectedADoubleClickOnTheHeaderEndsNothing",
                           [](Table& t) {
                               t.list("abc");
                               t.tick();
                               t.click(3);
                               t.hide();
                               t.tick();
                               t.firstClickAt(t.header());
                               t.secondClick();
                           },
                           {},
                           {"c"}},
                      Road{"HidingEveryRowAndShowingThemAgainEndsNothing",
                           [](Table& t) {
                               t.list("abc");
                               t.tick();
                               t.drag(1, 3);
                               t.hide();
                               t.tick();
                               t.menuKey();
                               t.terminate();
                               t.controller.showAll();
                               t.tick();
                               t.menuKey();
                               t.terminate();
                           },
                           {},
                           {}},
                      Road{"TheBlankRowChoosesNoneWhenAProcessAppearsInIt",
                           [](Table& t) {
                               t.list("");
                               t.tick();
                               t.click(1);
                               t.list("a");
                               t.tick();
                               t.menuKey();
                               t.terminate();
                               t.hide();
                           },
                           {},
                           {}},
                      Road{"NothingChosenYetEndsNothing",
                           [](Table& t) {
                               t.list("a");
                               t.tick();
                               t.menuKey();
                               t.terminate();
                               t.firstClickAt(t.belowTheRows());
                               t.secondClick();
                           },
                           {},
                           {}},
                      Road{"APressChoosesWhatTheLastFrameShowedNotCellsRewrittenSince",
                           [](Table& t) {
                               t.list("abc");
                               t.tick();
                               t.list("bc");
                               t.tickNotDrawn();
                               t.firstClickAt(t.yOf(2));
                               t.secondClick();
                           },
                           {"b"},
                           {}},
                      Road{"APressOnAFrameNotYetDrawnEndsNothingOnceTheHighlightShowsAnother",
                           [](Table& t) {
                               t.list("abc");
                               t.tick();
                               t.list("bc");
                               t.tickNotDrawn();
                               t.click(2);
                               t.draw();
                               t.menuKey();
                               t.terminate();
                           },
                           {},
                           {}},
                      Road{"HomeOnTheFirstRowAfterAHideChoosesTheProcessItShowsNow",
                           [](Table& t) {
                               t.list("ab");
                               t.tick();
                               t.click(1);
                               t.hide();
                               t.tick();
                               t.key(GridKey::Home);
                               t.menuKey();
                               t.hide();
                           },
                           {},
                           {"a", "b"}},
                      Road{"ARightPressOnABlockKeepsItAndTheMenuActsOnItTopToBottom",
                           [](Table& t) {
                               t.list("abcde");
                               t.tick();
                               t.drag(3, 1);
                               t.rightPress(t.yOf(5));
                               t.terminate();
                           },
                           {"a", "b", "c"},
                           {}},
                      Road{"ARightPressOnTheHighlightedRowChoosesWhatItShowsNow",
                           [](Table& t) {
                               t.list("ab");
                               t.tick();
                               t.click(1);
                               t.list("b");
                               t.tick();
                               t.rightPress(t.yOf(1));
                               t.terminate();
                           },
                           {"b"},
                           {}},
                      Road{"ASelectionSetByCodeChoosesNothing",
                           [](Table& t) {
                               t.list("ab");
                               t.tick();
                               t.click(1);
                               t.grid.rows().focusRow(2);
                               t.menuKey();
                               t.terminate();
                           },
                           {},
                           {}},
                      Road{"AStartTimeLeftOutOfTheSnapshotIsReadWhenTheUserChooses",
                           [](Table& t) {
                               t.list({listedForLater('a'), listedForLater('b')});
                               t.tick();
                               t.rightPress(t.yOf(2));
                               t.terminate();
                           },
                           {"b"},
                           {}},
                      Road{"AProcessStartedAfterTheSnapshotUnderAListedIdentifierIsNoneOfTheListedOne",
                           [](Table& t) {
                               t.list({listedForLater('a')});
                               t.tick();
                               // a ends and its identifier goes to a process started after
                               // the snapshot, before the user chooses the row.
                               t.control->existing[101] = 6000;
                               t.rightPress(t.yOf(1));
                               t.terminate();
                               t.hide();
                           },
                           {},
                           {"a"}},
                      Road{"APressBesideTheColumnsLeavesTheSelectionAndItsChoice",
                           [](Table& t) {
                               t.list("ab");
                               t.tick();
                               t.click(1);
                               t.controller.leftPress(t.yOf(2), false, false);
                               t.secondClick();
                           },
                           {"a"},
                           {}}),
    [](const auto& info) { return info.param.name; });

// The press is placed by the top row the screen showed: a refresh that cut
// the rows and scrolled the view has not been drawn yet.
TEST(ProcessTableControllerTest, APressIsPlacedByTheTopRowOfTheLastFrame) {
    Table table(3);
    table.list("abcdefghij");
    table.tick();
    table.grid.rows().setTopRow(6);
    table.draw();
    table.list("ab");
    table.tickNotDrawn();
    ASSERT_EQ(table.grid.rows().topRow(), 1);
    // The band of row 7 on screen; at the new top row it would be row 2, b.
    table.firstClickAt(table.yOf(7));
    table.secondClick();
    EXPECT_EQ(table.ended(), Names{});
    EXPECT_TRUE(table.controller.chosen().empty());
}

TEST(ProcessTableControllerTest, ADragChoosesTheRowsItSpans) {
    Table table;
    table.list("abcdef");
    table.tick();
    table.drag(2, 5);
    EXPECT_EQ(table.grid.selection(), (RowSelection{2, 5}));
    ASSERT_EQ(table.controller.chosen().size(), 4u);
    EXPECT_EQ(table.controller.chosen().front().processId, 102u);
}

TEST(ProcessTableControllerTest, NoRefreshRunsAndNoHideListIsTouchedOnceTheListIsReleased) {
    Table table;
    table.list("ab");
    table.tick();
    table.click(1);
    table.controller.releaseHideList();
    table.list("abc");
    table.tick();
    table.hide();
    table.controller.showAll();
    EXPECT_EQ(table.grid.rowCount(), 3);
    EXPECT_EQ(table.controller.hideList(), nullptr);
}

}  // namespace
}  // namespace tervane
