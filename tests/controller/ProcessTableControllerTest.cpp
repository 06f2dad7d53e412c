/*
 * Plays the user's acts against a ProcessTableController with no window and checks which processes
 * were ended or hidden. Table takes the window's place: it builds the fakes, moves the clock by
 * hand and turns rows into pixels by the last frame drawn. The roads are tables of such acts,
 * judged by one-letter process names; the double-click roads run twice, with and without the one
 * thing that must stop them. A refresh and the frame that shows it are separate steps, because a
 * choice rests on what the screen showed when the user acted.
 */
#include "controller/FormDescription.h"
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
    // 'a' gives 100 + 0 + 1 = 101 and 'd' gives 104, started at 1040. ended() runs this sum
    // backwards and list() repeats the times ten, so the three must change together.
    const auto pid = static_cast<std::uint32_t>(100 + (name - 'a' + 1));
    return {pid, 1, 1, std::string(1, name), pid * 10u};
}

// `name` as a snapshot lists it that leaves the start time to be read when
// it is needed, taken at 5000.
ProcessEntry listedForLater(char name) {
    // The start time process() gives, 1010 for 'a', lies before 5000, so read later it still fits
    // the process listed. A time past 5000 shows that the pid has gone to another process since.
    ProcessEntry entry = process(name);
    entry.startTime.reset();
    entry.listedAt = 5000;
    return entry;
}

// The same pid as `name`, handed to a later process.
ProcessEntry reused(char name) {
    // One unit is enough to tell them apart: 'a' keeps pid 101 but starts at 1011, not 1010. The
    // dereference relies on process() having set a start time.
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
    // makeBackends() runs while `controller` is being built and fills `source` and `control`. Both
    // must be declared before it, or their null initialisers would run afterwards and wipe the
    // pointers. `grid` comes before the controller too, which is built on it. The clock is set in
    // the body, when `now` already holds its first value.
    explicit Table(int visibleRows = 10) : grid(visibleRows), controller(grid, makeBackends()) {
        controller.createHideList();
        controller.setDoubleClickTime(kDoubleClickTime);
        controller.setClock([this] { return now; });
    }

    static constexpr int kDoubleClickTime = 500;
    // Beside the columns, within a row's band.
    static constexpr int kBesideTheColumns = FakeControlledGrid::kColumnsWidth + 10;

    // Lists `processes` from the next refresh on; they are the ones alive.
    void list(const std::string& names) {
        std::vector<ProcessEntry> entries;
        for (const char name : names) {
            entries.push_back(process(name));
        }
        // The other overload does the work, so that the snapshot and the processes alive are set
        // in one place.
        list(entries);
    }
    void list(const std::vector<ProcessEntry>& entries) {
        source->entries = entries;
        // The processes alive are replaced, not added to: one missing from the new list is gone
        // for the control as well, like a process that has ended.
        control->existing.clear();
        for (const ProcessEntry& entry : entries) {
            // A start time the snapshot left out is what process() gives.
            control->existing[entry.processId] = entry.startTime.value_or(entry.processId * 10u);
        }
    }
    // A tick and the frame that shows it.
    void tick() {
        // The clock stands still here. A road that needs a row to have been on screen for a while
        // calls settle() after the tick.
        controller.refresh();
        draw();
    }
    // A tick whose frame is not drawn yet.
    void tickNotDrawn() { controller.refresh(); }
    void draw() {
        // The top row is taken over only when a frame is drawn, so yOf() keeps aiming at the
        // picture the user sees while a refresh not yet drawn has already moved the rows.
        controller.frameDrawn();
        screenTop_ = grid.rows().topRow();
    }

    // The middle of `row`'s band as the screen shows it.
    int yOf(int row) const { return (row - screenTop_ + GridRows::kFixedRows) * GridRows::kRowPitch + 9; }
    int header() const { return 9; }
    // The row count includes the header: with four processes it is 5, so this aims at row 7 while
    // the last process is in row 4.
    int belowTheRows() const { return yOf(grid.rowCount() + 2); }

    // Time passes between the user's acts: less than a double-click's.
    void wait(int milliseconds) { now += static_cast<std::uint64_t>(milliseconds); }
    // The rows stay as they are for a second: long enough to be seen.
    void settle() { wait(1000); }

    void press(GridButton button, int y, bool shift = false, bool secondOfDoubleClick = false, int x = 30) {
        // Each press comes 100 ms after whatever went before, so two clicks in a row fall well
        // inside the 500 ms of a double-click. A road that tests a limit to the millisecond has to
        // take these 100 ms off its own wait.
        wait(100);
        controller.mouseDown({button, {{shift, false, false}, secondOfDoubleClick}, x, y});
    }
    void click(int row, bool shift = false) {
        press(GridButton::Left, yOf(row), shift);
        controller.leftRelease();
    }
    void drag(int fromRow, int toRow) {
        press(GridButton::Left, yOf(fromRow));
        controller.dragTo(yOf(toRow));
        controller.leftRelease();
    }
    // A double-click's first click at `y`, then its second, which the
    // toolkit pairs with the press before it wherever that landed.
    void firstClickAt(int y, int x = 30) {
        press(GridButton::Left, y, false, false, x);
        controller.leftRelease();
    }
    void secondClickAt(int y, int x = 30) {
        // The press goes in first, marked as the second of a pair. The controller then says
        // whether it makes a double-click, as the window's handler asks it, and only a yes ends
        // the targets.
        press(GridButton::Left, y, false, true, x);
        if (controller.takeDoubleClickCommand()) {
            controller.terminateTargets();
        }
        controller.leftRelease();
    }
    void doubleClick(int row) {
        firstClickAt(yOf(row));
        secondClickAt(yOf(row));
    }
    // A right press opens the grid's menu, at once or at its release; the
    // Menu key at once. The window asks for the menu as it opens it.
    void rightPress(int y) {
        rightPressHeld(y);
        openGridMenu();
    }
    void rightPressHeld(int y) { press(GridButton::Right, y); }
    void openGridMenu() {
        // The gesture's number is noted as the menu opens, so that closeMenu() ends this gesture
        // and not one begun later.
        controller.menuAsked();
        menuGesture_ = controller.gesture();
    }
    void menuKey() {
        wait(100);
        // The controller decides whether the key opens a menu. On another answer no menu opens,
        // and the gesture noted before stays as it was.
        if (controller.key(form::Key::Menu, {}).kind == form::KeyAction::Kind::OpenMenu) {
            openGridMenu();
        }
    }
    void key(GridKey key, bool shift = false) {
        // Indexed by the value of the GridKey, so the entries must stand in that enum's order.
        static constexpr form::Key keys[] = {form::Key::Up,       form::Key::Down, form::Key::PageUp,
                                             form::Key::PageDown, form::Key::Home, form::Key::End};
        wait(100);
        controller.key(keys[static_cast<int>(key)], {shift, false, false});
    }
    // A press on the strip, a scroll bar or another window.
    void pressElsewhere() {
        wait(100);
        controller.pressElsewhere();
    }
    // A right press on the strip opens the window's menu.
    void rightPressOnTheStrip() {
        // menuAsked() belongs to the grid's menu alone. For the window's menu only the gesture
        // current after the press is noted, as TForm1::popUp() does.
        pressElsewhere();
        menuGesture_ = controller.gesture();
    }
    // The menu open closes, after the command chosen from it has run.
    void closeMenu() { controller.menuClosed(menuGesture_); }
    void terminate() { controller.terminateTargets(); }
    void hide() { controller.hideTargets(); }

    Names ended() const {
        Names names;
        // "terminate " is 10 characters long, so the pid starts at index 10: "terminate 102" gives
        // 'a' + (102 - 101), which is 'b'. Other calls, such as "open 101", are passed over, and a
        // process ended twice is named twice.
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
        // The backends are handed over to the controller, and the plain pointers stay behind so
        // that a road can change the listing and read the calls made.
        auto ownSource = std::make_unique<ListedSnapshotSource>();
        auto ownControl = std::make_unique<RecordingProcessControl>();
        source = ownSource.get();
        control = ownControl.get();
        return {std::move(ownSource), std::move(ownControl), kLinuxTaskNameRule};
    }

    // Row 1 is the first below the header, the top of a table that has not been scrolled.
    int screenTop_ = 1;
    std::uint64_t menuGesture_ = 0;

public:
    std::uint64_t now = 1000;
};

// One course of acts and its outcome. `ended` is compared in the order in which the control was
// called, and an empty list means that nothing may be ended.
struct Road {
    std::string name;
    std::function<void(Table&)> play;
    Names ended;
    Names hidden;
};

class ChosenProcessRoadsTest : public ::testing::TestWithParam<Road> {};

// Both lists are compared in full, so a road about one command also proves that the other did
// nothing and that no process was acted on twice.
TEST_P(ChosenProcessRoadsTest, EndsAndHidesOnlyWhatTheUserChoseAndStillSeesHighlighted) {
    const Road& road = GetParam();
    Table table;
    road.play(table);
    EXPECT_EQ(table.ended(), road.ended);
    EXPECT_EQ(table.hidden(), road.hidden);
}

// A road's name becomes the name of its test, so it must be unique and hold nothing but letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Roads, ChosenProcessRoadsTest,
    ::testing::Values(Road{"TheRowRightClickedStaysTheTargetWhileTheMenuIsOpenAndRowsMove",
                           [](Table& t) {
                               // The press on row 2 fixes b. After the refresh b is in row 1 and c
                               // in row 2, and the command must still reach b.
                               t.list("abc");
                               t.tick();
                               t.rightPress(t.yOf(2));
                               t.list("bc");
                               t.tick();
                               t.terminate();
                           },
                           {"b"},
                           {}},
                      Road{"TheRowRightPressedStaysTheTargetWhenRowsMoveBeforeItsReleaseOpensTheMenu",
                           [](Table& t) {
                               // The refresh falls between the press and the opening of the menu.
                               // The press has already fixed b, so asking for the menu must not
                               // choose anew from row 2, where c now stands.
                               t.list("abc");
                               t.tick();
                               t.rightPressHeld(t.yOf(2));
                               t.list("bc");
                               t.tick();
                               t.openGridMenu();
                               t.terminate();
                           },
                           {"b"},
                           {}},
                      Road{"AMenuAskedForAfterAPressElsewhereActsOnWhatTheHighlightShowsThen",
                           [](Table& t) {
                               // The press elsewhere ends the gesture of the right press, so the
                               // menu takes its target from the highlight. That is still on row 2,
                               // and row 2 still shows b.
                               t.list("abc");
                               t.tick();
                               t.rightPressHeld(t.yOf(2));
                               t.pressElsewhere();  // a scroll bar's right click
                               t.openGridMenu();
                               t.terminate();
                           },
                           {"b"},
                           {}},
                      Road{"ADoubleClickWhoseRowShowsAnotherProcessAtItsSecondClickEndsNothing",
                           [](Table& t) {
                               // The first click aims at b, but by the second the same pixel shows
                               // c. Neither may be ended: b is no longer under the pointer, and c
                               // was not there at the first click.
                               t.list("abc");
                               t.tick();
                               t.settle();
                               t.firstClickAt(t.yOf(2));
                               t.list("bc");
                               t.tick();
                               t.secondClickAt(t.yOf(2));
                           },
                           {},
                           {}},
                      Road{"AfterTheChosenProcessEndedTheProcessTheHighlightSlidOntoIsSpared",
                           [](Table& t) {
                               // The first command ends a, and the highlight on row 1 then covers
                               // b, which the user did not choose. The double-click below the rows
                               // and the Menu key both try to reach b, and both must fail.
                               t.list("ab");
                               t.tick();
                               t.click(1);
                               t.terminate();
                               t.list("b");
                               t.tick();
                               t.firstClickAt(t.belowTheRows());
                               t.secondClickAt(t.belowTheRows());
                               t.menuKey();
                               t.terminate();
                           },
                           {"a"},
                           {}},
                      Road{"AReusedIdentifierIsNotTheProcessChosen",
                           [](Table& t) {
                               // Pid 101 is in row 1 before and after, but its start time goes
                               // from 1010 to 1011. The highlighted row therefore no longer shows
                               // the process chosen, and the Menu key finds no target.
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
                               // Here the target was fixed before the pid changed hands, so the
                               // command does go ahead. The control opens 101, the start time does
                               // not match, and no "terminate" call follows.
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
                               // The drag chooses a to d, with the focus on row 4. The refresh
                               // that adds f cuts the block down to the focused row, so only d is
                               // ended although a, b and c are still listed.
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
                               // The block runs from b in row 1 to e in row 4. When a appears at
                               // the top, every process moves down one row and focused row 4 shows
                               // d. It was among those chosen, so it may be hidden; e, where the
                               // user clicked, is not.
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
                               // Two Shift+Down presses stretch the block from row 2 to row 4.
                               // Once the refresh has cut it, row 4 alone counts, and it still
                               // shows d.
                               t.list("abcde");
                               t.tick();
                               t.click(2);
                               t.key(GridKey::Down, true);
                               t.key(GridKey::Down, true);
                               t.list("abcdefg");
                               t.tick();
                               t.menuKey();
                               t.terminate();
                           },
                           {"d"},
                           {}},
                      Road{"AfterHideSelectedTheMenuKeyEndsNothing",
                           [](Table& t) {
                               // Hiding b moves c up into row 2, under the highlight. The Menu key
                               // must find nothing chosen there, so neither of the later commands
                               // reaches c.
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
                               // The same without a refresh after the hide: the choice is used up
                               // by the command itself, not by the next tick.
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
                               // A double-click that lands on no row has no target of its own and
                               // must not fall back on the highlighted row, which after the hide
                               // holds a process the user did not choose.
                               t.list("abc");
                               t.tick();
                               t.rightPress(t.yOf(2));
                               t.hide();
                               t.tick();
                               t.firstClickAt(t.belowTheRows());
                               t.secondClickAt(t.belowTheRows());
                           },
                           {},
                           {"b"}},
                      Road{"AfterHideSelectedADoubleClickOnTheHeaderEndsNothing",
                           [](Table& t) {
                               // c was the last row, so after the hide the highlight cannot stay
                               // on row 3. Wherever it lands, a double-click on the header must
                               // not act on it.
                               t.list("abc");
                               t.tick();
                               t.click(3);
                               t.hide();
                               t.tick();
                               t.firstClickAt(t.header());
                               t.secondClickAt(t.header());
                           },
                           {},
                           {"c"}},
                      Road{"HidingEveryRowAndShowingThemAgainEndsNothing",
                           [](Table& t) {
                               // The right press on row 2 lies within the block and keeps all
                               // three rows. The hide list is checked midway because showAll()
                               // empties it again, and the final comparison expects it empty.
                               // Neither the empty table nor the rows brought back may count as
                               // chosen.
                               t.list("abc");
                               t.tick();
                               t.drag(1, 3);
                               t.rightPress(t.yOf(2));
                               t.hide();
                               t.closeMenu();
                               t.tick();
                               EXPECT_EQ(t.hidden(), (Names{"a", "b", "c"}));
                               t.menuKey();
                               t.terminate();
                               t.closeMenu();
                               t.controller.showAll();
                               t.tick();
                               t.menuKey();
                               t.terminate();
                           },
                           {},
                           {}},
                      Road{"TheBlankRowChoosesNoneWhenAProcessAppearsInIt",
                           [](Table& t) {
                               // With no processes the table still has a row 1, left blank. A
                               // click on it chooses nothing, and a, which turns up in that row
                               // later, must not inherit the click.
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
                               // The user has clicked nothing yet, so whatever row the grid
                               // highlights from the start is no choice, neither for the Menu key
                               // nor for a double-click below the rows.
                               t.list("a");
                               t.tick();
                               t.menuKey();
                               t.terminate();
                               t.firstClickAt(t.belowTheRows());
                               t.secondClickAt(t.belowTheRows());
                           },
                           {},
                           {}},
                      Road{"APressChoosesWhatTheLastFrameShowedNotCellsRewrittenSince",
                           [](Table& t) {
                               // The cells already read b, c, but the screen still shows a, b, c,
                               // so a press on row 2 means b. settle() is needed first: a
                               // double-click counts only on a row that has been steady for a
                               // while.
                               t.list("abc");
                               t.tick();
                               t.settle();
                               t.list("bc");
                               t.tickNotDrawn();
                               t.firstClickAt(t.yOf(2));
                               t.secondClickAt(t.yOf(2));
                           },
                           {"b"},
                           {}},
                      Road{"APressOnAFrameNotYetDrawnEndsNothingOnceTheHighlightShowsAnother",
                           [](Table& t) {
                               // The click chooses b, which the old frame shows in row 2. Once the
                               // new frame is drawn the highlight on row 2 shows c, and since that
                               // is not the process chosen, the Menu key gets no target.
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
                               // After a is hidden the highlight stays on row 1, now b. Home does
                               // not move it, yet it is an act of the user on that row and so
                               // chooses b, which the second hide then takes.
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
                               // The block is dragged upwards and the right press lands on row 5,
                               // outside it. The block stands all the same, and its processes are
                               // ended from the top row down, not in the order of the drag.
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
                               // Row 1 is highlighted already, but it has passed from a to b since
                               // the click. The right press must choose again and not keep the old
                               // choice because the selection has not moved.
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
                               // focusRow() moves the highlight to b without any act of the user.
                               // The choice is still a, which the highlight no longer shows, so
                               // nothing is ended.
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
                               // The snapshot gives no start times, so the control is asked when
                               // the row is pressed. It answers 1020 for b, which is before the
                               // listing at 5000, and b is accepted.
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
                               // 6000 is later than the listing at 5000, so pid 101 is no longer
                               // the process the row shows, and the press chooses nothing. The
                               // second press gives hide() a gesture of its own to fail in.
                               t.rightPress(t.yOf(1));
                               t.terminate();
                               t.rightPress(t.yOf(1));
                               t.hide();
                           },
                           {},
                           {}},
                      Road{"APressBesideTheColumnsLeavesTheSelectionAndItsChoice",
                           [](Table& t) {
                               // The press is level with row 2 but to the right of the last
                               // column, so it hits no cell. Row 1 stays selected, and the Menu
                               // key still reaches a.
                               t.list("ab");
                               t.tick();
                               t.click(1);
                               t.firstClickAt(t.yOf(2), Table::kBesideTheColumns);
                               t.menuKey();
                               t.terminate();
                           },
                           {"a"},
                           {}}),
    [](const auto& info) { return info.param.name; });

// Every gesture that gives a command, and the toolkit's pairings of presses
// that must give none: a command acts only within the gesture that fixed
// its targets.
class GestureRoadsTest : public ::testing::TestWithParam<Road> {};

// Every road starts with a to d in rows 1 to 4, on screen for a second, so that no double-click
// fails merely because its row is too new.
TEST_P(GestureRoadsTest, ACommandActsOnlyWithinTheGestureThatFixedItsTargets) {
    const Road& road = GetParam();
    Table table;
    table.list("abcd");
    table.tick();
    table.settle();
    road.play(table);
    EXPECT_EQ(table.ended(), road.ended);
    EXPECT_EQ(table.hidden(), road.hidden);
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, GestureRoadsTest,
    ::testing::Values(
        Road{"ADoubleClickOnARowSteadyForASecondEndsExactlyItsProcess", [](Table& t) { t.doubleClick(2); }, {"b"}, {}},
        Road{"TwoClicksSlowerThanTheDoubleClickTimeAreTwoClicks",
             [](Table& t) {
                 // The second press comes 500 + 100 = 600 ms after the first, past the limit of
                 // 500, although the toolkit has marked the two as a pair.
                 t.firstClickAt(t.yOf(2));
                 t.wait(Table::kDoubleClickTime);
                 t.secondClickAt(t.yOf(2));
             },
             {},
             {}},
        Road{"ThePairedSecondPressOfASlowPairIsAPressOfItsOwnOnTheRows",
             [](Table& t) {
                 // Refused as a double-click, the second press still counts as a plain one: it
                 // selects row 3, and the Menu key then acts on c.
                 t.firstClickAt(t.yOf(1));
                 t.wait(Table::kDoubleClickTime);
                 t.secondClickAt(t.yOf(3));
                 EXPECT_EQ(t.grid.selection(), (RowSelection{3, 3}));
                 t.menuKey();
                 t.hide();
             },
             {},
             {"c"}},
        Road{"ADoubleClickOnAGridMenuItemThatLandsOnTheRowsEndsNothing",
             [](Table& t) {
                 // The toolkit pairs the click on the menu item with the next press, which lands
                 // on b. That press is the first the rows have had since the menu closed, so it
                 // completes no double-click.
                 t.rightPress(t.yOf(2));
                 t.closeMenu();  // "Close", "Show All": the first click
                 t.secondClickAt(t.yOf(2));
             },
             {},
             {}},
        Road{"ADoubleClickOnShowAllThatLandsOnTheRowsEndsNothing",
             [](Table& t) {
                 // As before, but with a command run from the menu before it closes: running one
                 // must not leave the gesture open for the press that follows.
                 t.rightPress(t.yOf(2));
                 t.controller.showAll();
                 t.closeMenu();
                 t.secondClickAt(t.yOf(2));
             },
             {},
             {}},
        Road{"ADoubleClickOnAWindowMenuItemOverTheRowsEndsNothing",
             [](Table& t) {
                 // b is chosen and highlighted, and the paired press lands right on it. The menu
                 // opened on the strip came between, so the earlier click on b must not count as
                 // the first of the pair.
                 t.click(2);
                 t.rightPressOnTheStrip();
                 t.closeMenu();  // "Default", "Stay On Top"
                 t.secondClickAt(t.yOf(2));
             },
             {},
             {}},
        Road{"AFirstPressOnTheStripPairedWithOneOnTheHeaderEndsNothing",
             [](Table& t) {
                 t.click(1);
                 t.pressElsewhere();
                 t.secondClickAt(t.header());
             },
             {},
             {}},
        Road{"APairAcrossTheStripAfterARefreshSlidTheChoiceAwayEndsNothing",
             [](Table& t) {
                 // The refresh swaps a and b, so the highlight on row 1 covers b while the choice
                 // was a. The pair begins on the strip and ends on the header, and neither process
                 // may be ended.
                 t.click(1);
                 t.list("bacd");
                 t.tick();
                 t.pressElsewhere();
                 t.secondClickAt(t.header());
             },
             {},
             {}},
        Road{"APairThatTheToolkitMadeOfPressesNeverToldEndsNothing",
             [](Table& t) {
                 // No press is reported between the click and the marked second one. The
                 // controller must not take the toolkit's word for the pair: the click it knows of
                 // is over two seconds old and was not on the header.
                 t.click(1);
                 t.list("bacd");
                 t.tick();
                 t.wait(2000);
                 t.secondClickAt(t.header());
             },
             {},
             {}},
        Road{"APairAcrossAScrollBarAfterARefreshSlidTheChoiceAwayEndsNothing",
             [](Table& t) {
                 // This time the paired press lands on a row, c, that the user had not touched
                 // before. It is only a first press there, whatever its mark says.
                 t.click(1);
                 t.list("bacd");
                 t.tick();
                 t.pressElsewhere();
                 t.secondClickAt(t.yOf(3));
             },
             {},
             {}},
        Road{"AFirstPressOnAColumnBorderInTheHeaderEndsNothing",
             [](Table& t) {
                 t.click(1);
                 t.firstClickAt(t.header(), 62);
                 t.secondClickAt(t.header(), 62);
             },
             {},
             {}},
        Road{"AHeaderPairAfterARefreshSlidTheChoiceAwayEndsNothing",
             [](Table& t) {
                 // Both presses are on the header and in time, so they are a true pair, but over
                 // no process. It must not act on b, which has slid under the highlight.
                 t.click(1);
                 t.list("bacd");
                 t.tick();
                 t.firstClickAt(t.header(), 62);
                 t.secondClickAt(t.header(), 62);
             },
             {},
             {}},
        Road{"AFirstPressBesideTheColumnsEndsNothing",
             [](Table& t) {
                 // The pair is level with the highlighted row 1, yet beside the columns. Being
                 // level with a process is not enough to aim at it.
                 t.click(1);
                 t.firstClickAt(t.yOf(1), Table::kBesideTheColumns);
                 t.secondClickAt(t.yOf(1), Table::kBesideTheColumns);
             },
             {},
             {}},
        Road{"AFirstPressBelowTheRowsEndsNothing",
             [](Table& t) {
                 t.click(4);
                 t.firstClickAt(t.belowTheRows());
                 t.secondClickAt(t.belowTheRows());
             },
             {},
             {}},
        Road{"AMenuClosedWithoutACommandLeavesNothingToACommandAfter",
             [](Table& t) {
                 // Closing the menu ends the gesture the Menu key began. b stays highlighted, but
                 // a command that comes after has no targets.
                 t.click(2);
                 t.menuKey();
                 t.closeMenu();
                 t.terminate();
                 t.hide();
             },
             {},
             {}},
        Road{"ACommandEndsItsGestureAndNoSecondCommandFollows",
             [](Table& t) {
                 // The double-click uses up its targets. A second command would name b twice in
                 // ended() or put it on the hide list, and the road allows neither.
                 t.doubleClick(2);
                 t.terminate();
                 t.hide();
             },
             {"b"},
             {}},
        Road{"ARightPressThatClosesTheMenuBeginsAGestureTheOldMenuDoesNotEnd",
             [](Table& t) {
                 // The second right press closes the first menu, and word of that closing comes
                 // only after the new gesture has begun. It carries the old number, so it must
                 // leave the new gesture, aimed at c, alone.
                 t.rightPress(t.yOf(1));
                 const std::uint64_t first = t.controller.gesture();
                 t.rightPress(t.yOf(3));
                 t.controller.menuClosed(first);
                 t.terminate();
             },
             {"c"},
             {}},
        Road{"AShiftClickExtendsAndCtrlClickSelectsOneRow",
             [](Table& t) {
                 t.click(1);
                 t.click(2, true);
                 EXPECT_EQ(t.grid.selection(), (RowSelection{1, 2}));
                 // press() can pass on Shift alone, so the press with Ctrl goes to the controller
                 // directly. Ctrl does not add row 4 to the block but selects it by itself.
                 t.controller.mouseDown({GridButton::Left, {{false, true, false}, false}, 30, t.yOf(4)});
                 EXPECT_EQ(t.grid.selection(), (RowSelection{4, 4}));
                 t.menuKey();
                 t.terminate();
             },
             {"d"},
             {}},
        Road{
            "TheMenuKeysWithOtherModifiersOpenNoMenu",
            [](Table& t) {
                // Menu with Ctrl and F10 without Shift are turned down, while Shift+F10 opens the
                // menu. `ended` holds b once, so of the two terminate() calls only one may act.
                t.click(2);
                EXPECT_EQ(t.controller.key(form::Key::Menu, {false, true, false}).kind, form::KeyAction::Kind::None);
                EXPECT_EQ(t.controller.key(form::Key::F10, {}).kind, form::KeyAction::Kind::None);
                t.terminate();
                EXPECT_EQ(t.controller.key(form::Key::F10, {true, false, false}).kind, form::KeyAction::Kind::OpenMenu);
                t.terminate();
            },
            {"b"},
            {}}),
    [](const auto& info) { return info.param.name; });

// A double-click gives its command only by what it needs. Each road is a
// double-click on row 2 (b, steady for a second) played twice: once as is,
// where it must end what it aimed at, so nothing else on the road stops it;
// and once with the one thing it names, which alone must stop it.
struct DoubleClickRoad {
    std::string name;
    std::function<void(Table&, bool withIt)> play;
    Names endedWithoutIt = {"b"};
};

// play() builds a new table for each run, so the run without the named thing leaves no choice,
// frame or time behind for the run with it.
class DoubleClickRoadsTest : public ::testing::TestWithParam<DoubleClickRoad> {
protected:
    static Names play(const DoubleClickRoad& road, bool withIt) {
        Table table;
        table.list("abcd");
        table.tick();
        table.settle();
        road.play(table, withIt);
        return table.ended();
    }
};

TEST_P(DoubleClickRoadsTest, EndsWhatTheClicksAimedAtOnlyWithoutWhatTheRoadNames) {
    const DoubleClickRoad& road = GetParam();
    // Without this check a road whose double-click failed for some other reason would pass the
    // next line and prove nothing. ASSERT stops the test there.
    ASSERT_EQ(play(road, false), road.endedWithoutIt) << "the road's premise";
    EXPECT_EQ(play(road, true), Names{});
}

// The first press 2 px above the lower edge of row 2's band.
int nearTheLowerEdgeOf(const Table& t, int row) { return t.yOf(row) + 7; }

INSTANTIATE_TEST_SUITE_P(
    DoubleClicks, DoubleClickRoadsTest,
    ::testing::Values(DoubleClickRoad{"AWheelTurnBetweenTheClicks",
                                      [](Table& t, bool withIt) {
                                          // The controller is told of the wheel even though no row
                                          // moved. The turn alone breaks the pair, whether or not
                                          // the view could follow it.
                                          t.firstClickAt(t.yOf(2));
                                          if (withIt) {
                                              // Nothing can scroll: the four rows fit.
                                              t.controller.scrolled();
                                          }
                                          t.secondClickAt(t.yOf(2));
                                      }},
                      DoubleClickRoad{"AScrollThatMovedTheRowsAndBackBetweenTheClicks",
                                      [](Table& t, bool withIt) {
                                          // Sixteen processes do not fit the ten visible rows, so
                                          // the view can really move. At the second click b is
                                          // back under the pointer, just as at the first, but the
                                          // scrolling between them has ended the pair.
                                          t.list("abcdefghijklmnop");
                                          t.tick();
                                          t.settle();
                                          t.firstClickAt(t.yOf(2));
                                          if (withIt) {
                                              t.grid.rows().setTopRow(4);
                                              t.controller.scrolled();
                                              t.draw();
                                              t.grid.rows().setTopRow(1);
                                              t.controller.scrolled();
                                              t.draw();
                                          }
                                          t.secondClickAt(t.yOf(2));
                                      }},
                      DoubleClickRoad{"AKeyBetweenTheClicks",
                                      [](Table& t, bool withIt) {
                                          t.firstClickAt(t.yOf(2));
                                          if (withIt) {
                                              // Right does not take the highlight to another row,
                                              // so it is the key press itself that breaks the
                                              // pair.
                                              t.controller.key(form::Key::Right, {});
                                          }
                                          t.secondClickAt(t.yOf(2));
                                      }},
                      DoubleClickRoad{"APressOnAScrollBarOrAnotherWindowBetweenTheClicks",
                                      [](Table& t, bool withIt) {
                                          t.firstClickAt(t.yOf(2));
                                          if (withIt) {
                                              t.pressElsewhere();
                                          }
                                          t.secondClickAt(t.yOf(2));
                                      }},
                      DoubleClickRoad{"AMiddlePressBetweenTheClicks",
                                      [](Table& t, bool withIt) {
                                          // The extra press puts the second click 200 ms after the
                                          // first, still inside the 500 ms, so time is not what
                                          // stops it. The same holds for the press elsewhere
                                          // above.
                                          t.firstClickAt(t.yOf(2));
                                          if (withIt) {
                                              t.press(GridButton::Middle, t.yOf(2));
                                          }
                                          t.secondClickAt(t.yOf(2));
                                      }},
                      DoubleClickRoad{"ThePointerLeftTheGridBetweenTheClicks",
                                      [](Table& t, bool withIt) {
                                          t.firstClickAt(t.yOf(2));
                                          if (withIt) {
                                              t.controller.pointerLeft();
                                          }
                                          t.secondClickAt(t.yOf(2));
                                      }},
                      DoubleClickRoad{"TheWindowLostItsActivationBetweenTheClicks",
                                      [](Table& t, bool withIt) {
                                          t.firstClickAt(t.yOf(2));
                                          if (withIt) {
                                              t.controller.activationLost();
                                          }
                                          t.secondClickAt(t.yOf(2));
                                      }},
                      DoubleClickRoad{"TheSecondPressOnTheNextRow",
                                      [](Table& t, bool withIt) {
                                          // The first press is 9 + 7 = 16 px into the band. One
                                          // pixel lower, at 17, is still row 2; at 19 it is row 3.
                                          // Being close to the first press does not help when the
                                          // row differs.
                                          t.firstClickAt(nearTheLowerEdgeOf(t, 2));
                                          // 3 px lower is row 3's band; 1 px lower still row 2's.
                                          t.secondClickAt(nearTheLowerEdgeOf(t, 2) + (withIt ? 3 : 1));
                                      }},
                      DoubleClickRoad{"TheSecondPressBesideTheColumns",
                                      [](Table& t, bool withIt) {
                                          t.firstClickAt(t.yOf(2));
                                          t.secondClickAt(t.yOf(2), withIt ? Table::kBesideTheColumns : 30);
                                      }},
                      DoubleClickRoad{"ARowChangedLessThanItsTimeToBeSeenBeforeTheFirstPress",
                                      [](Table& t, bool withIt) {
                                          // Row 2 turns from b to c. Without the missing
                                          // millisecond the press comes exactly when the row has
                                          // been steady long enough, and that already counts; one
                                          // millisecond less does not.
                                          t.list("acbd");
                                          t.tick();
                                          // The press itself comes 100 ms after the wait.
                                          t.wait(form::kRowSteadyBeforeDoubleClickMs - 100 - (withIt ? 1 : 0));
                                          t.firstClickAt(t.yOf(2));
                                          t.secondClickAt(t.yOf(2));
                                      },
                                      {"c"}},
                      DoubleClickRoad{"TheViewJumpedToTheFocusedRowJustBeforeTheFirstPress",
                                      [](Table& t, bool withIt) {
                                          // b is focused in row 2, then the view is scrolled so
                                          // that row 6 is on top and the second visible row shows
                                          // g. With sixteen names again nothing moves and g is
                                          // ended. With fifteen the view jumps back to row 2, the
                                          // same pixel shows c, and c has only just come there.
                                          t.list("abcdefghijklmnop");
                                          t.tick();
                                          t.click(2);
                                          t.settle();
                                          t.grid.rows().setTopRow(6);
                                          t.draw();
                                          t.settle();
                                          // The pixel that has shown g for a second.
                                          const int y = t.yOf(7);
                                          // A new row count brings the focused row back
                                          // into view, and c under the pointer.
                                          t.list(withIt ? "abcdefghijklmno" : "abcdefghijklmnop");
                                          t.tick();
                                          t.firstClickAt(y);
                                          t.secondClickAt(y);
                                      },
                                      {"g"}},
                      DoubleClickRoad{"TheRowShowedAnotherProcessForAFrameBetweenTheClicks",
                                      [](Table& t, bool withIt) {
                                          // Both frames are drawn, so row 2 showed c for a moment
                                          // although it shows b at each click. Comparing the row
                                          // at the two clicks alone would miss this.
                                          t.firstClickAt(t.yOf(2));
                                          if (withIt) {
                                              t.list("acbd");
                                              t.tick();
                                              t.list("abcd");
                                              t.tick();
                                          }
                                          t.secondClickAt(t.yOf(2));
                                      }},
                      DoubleClickRoad{"TheSecondPressAfterTheDoubleClickTime",
                                      [](Table& t, bool withIt) {
                                          // 400 + 100 = 500 ms still counts as a double-click, and
                                          // 501 does not: the limit itself is inside.
                                          t.firstClickAt(t.yOf(2));
                                          // The second press comes 100 ms after the wait.
                                          t.wait(Table::kDoubleClickTime - 100 + (withIt ? 1 : 0));
                                          t.secondClickAt(t.yOf(2));
                                      }},
                      DoubleClickRoad{"ACommandAfterALeftPressWhoseDoubleClickTimeRanOut",
                                      [](Table& t, bool withIt) {
                                          // A left press leaves its row open to a command for the
                                          // double-click time only. There is no second press to
                                          // add 100 ms here, so the wait is the full 500 or 501.
                                          t.click(2);
                                          t.wait(Table::kDoubleClickTime + (withIt ? 1 : 0));
                                          t.terminate();
                                      }},
                      DoubleClickRoad{"ACommandWithNoMenuOpenAndNoDoubleClickPending",
                                      [](Table& t, bool withIt) {
                                          // With the menu still open the command reaches b. Once
                                          // it has closed, the same call must find no targets.
                                          t.rightPress(t.yOf(2));
                                          if (withIt) {
                                              // "Close": the menu's gesture is over.
                                              t.closeMenu();
                                          }
                                          t.terminate();
                                      }}),
    [](const auto& info) { return info.param.name; });

// Two processes whose start times cannot be read are never the same one: a
// process that may not be opened ends and hands its identifier to another
// such process, which the user never chose.
TEST(ProcessTableControllerTest, ProcessesWithoutAStartTimeAreNeverTheSame) {
    // list() enters 1010 for pid 101, so the later start time has to be put in after it. The press
    // then finds none that fits the row, the row counts as no choice, and hide() has nothing to
    // act on.
    Table table;
    ProcessEntry unreadable = listedForLater('a');
    table.list({unreadable});
    // Started after it was listed: the control reads no start time for it.
    table.control->existing[101] = 6000;
    table.tick();
    table.rightPress(table.yOf(1));
    EXPECT_TRUE(table.controller.chosen().empty());
    table.hide();
    EXPECT_EQ(table.hidden(), Names{});
}

// The press is placed by the top row the screen showed: a refresh that cut
// the rows and scrolled the view has not been drawn yet.
TEST(ProcessTableControllerTest, APressIsPlacedByTheTopRowOfTheLastFrame) {
    // Three visible rows let ten processes scroll. With row 6 on top, row 7 is the second row on
    // screen, and that pixel must go on meaning row 7 until a new frame is drawn. Row 7 is no
    // longer in the table, so nothing is chosen.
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
    table.secondClickAt(table.yOf(7));
    EXPECT_EQ(table.ended(), Names{});
    EXPECT_TRUE(table.controller.chosen().empty());
}

TEST(ProcessTableControllerTest, ADragChoosesTheRowsItSpans) {
    Table table;
    table.list("abcdef");
    table.tick();
    table.drag(2, 5);
    EXPECT_EQ(table.grid.selection(), (RowSelection{2, 5}));
    // Rows 2 to 5 are b to e, four processes. The first in the list is the one in the top row: pid
    // 102, which is b.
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
    // Two processes and the header make 3 rows. A refresh that still ran would have listed c and
    // made it 4. hide() and showAll() are called to show that they do no harm once the list has
    // gone.
    EXPECT_EQ(table.grid.rowCount(), 3);
}

}  // namespace
}  // namespace tervane
