#pragma once

#include "ControlledGrid.h"
#include "FormInput.h"
#include "SnapshotReader.h"
#include "monitor/HiddenNameList.h"
#include "monitor/ListedProcesses.h"
#include "monitor/TableReading.h"
#include "platform/PlatformBackends.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

namespace tervane {

// A mouse button's press on the grid as the form's handler receives it.
struct GridMouseDown {
    GridButton button = GridButton::Left;
    form::ShiftState shift;
    // From the grid's top-left corner, the top edge of the header row.
    int x = 0;
    int y = 0;
};

// What a window's commands need, and the one rule of which processes they
// act on, for every window whatever draws it. A window forwards its timer,
// every press, key and menu of the user's, and its drawing here, and draws
// what this leaves in the grid.
//
// The highlight stays on row positions while refreshes move processes
// through the rows. So the user's own acts on the selection (a press on a
// row, a key of the rows, a drag, the right-click targeting) choose the
// processes the screen showed in the rows they selected, and a command acts
// on the processes that were chosen so and that the highlighted rows still
// show when the gesture that gives it begins: the right press that opens the
// menu, the menu asked for from the keyboard, or the first press of a
// double-click. Those targets live for that gesture alone, whatever a
// refresh moves meanwhile, and are dropped at the next choice, key, press
// elsewhere, command or menu closing. A refresh, a hide, or a selection made
// by anything but the user's act chooses nothing.
//
// A double-click is a command only by what it needs: both presses on the
// cells of one row within the double-click time, that row showing the same
// process in every frame drawn from form::kRowSteadyBeforeDoubleClickMs
// before the first press to the second, and nothing in between (no scroll,
// no other press or key, the pointer still on the grid, the window still
// active). Any other pair is a press and an ordinary press. A menu's
// targets hold while it is open; a left press's last for its double-click
// time; a command given with neither acts on nothing.
//
// "Shown" means drawn: a press lands on the row the last frame drawn showed
// at its pixel, never on cells a refresh has rewritten since. A process is
// known by its identifier and start time, which the platform may read only
// when it is chosen and when a command is given (ProcessControl::identify);
// one without a start time is never the same as another.
class ProcessTableController {
public:
    // Milliseconds on a steady clock.
    using Clock = std::function<std::uint64_t()>;

    // `foldCase`: how the hide list folds names where the platform brings no
    // comparison of its own.
    ProcessTableController(ControlledGrid& grid, PlatformBackends backends, CaseFoldFunction foldCase = &foldAsciiCase);

    // The snapshot is read from now on by a thread of its own, which tells
    // `handOver` of every read finished; the window's thread then calls
    // applyRead(). Without it each refresh reads on the caller's thread.
    void startReader(ReadHandOver& handOver);
    // Ends the reader's thread, stopping a read under way.
    void stopReader();
    // The hide list lives from createHideList() to releaseHideList(); while
    // there is none, no refresh runs and the hide commands do nothing. Its
    // release also ends the reader.
    HiddenNameList& createHideList();
    void releaseHideList();
    HiddenNameList* hideList() const { return hideList_.get(); }

    // One tick of the timer: a fresh snapshot read and applied to the table.
    // With a reader the read only starts here, unless one is still under
    // way or not yet applied: then the tick is skipped.
    void refresh();
    // A read of the reader's has finished: what it changed goes into the
    // table. An error of the walk is thrown here, and changes nothing.
    void applyRead();
    // A read has started and is not applied yet.
    bool readInFlight() const { return reader_ && reader_->busy(); }
    // The window has drawn a frame: the screen shows the grid as it stands.
    void frameDrawn();

    // The user's time for a double-click, as the system sets it, and the
    // clock presses are timed by.
    void setDoubleClickTime(int milliseconds) { doubleClickTime_ = static_cast<std::uint64_t>(milliseconds); }
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // Every press of a mouse button on the grid, header and the area below
    // the rows included, and the second press of a double-click. A left
    // press on a row's cells selects it (extends to it with Shift), a right
    // press makes the row the selection while one row is selected; both
    // begin a gesture.
    void mouseDown(const GridMouseDown& press);
    // After the second press of a double-click: whether it gives the command
    // ("Terminate Selected"), which the window then runs.
    bool takeDoubleClickCommand();
    // A press anywhere but on the grid's rows and header: the bare strip, a
    // scroll bar, a menu, another window. It ends whatever gesture was on.
    void pressElsewhere();
    // The user turned the wheel over the grid or worked its scroll bar,
    // whether the rows moved or not.
    void scrolled();
    // The pointer left the grid's rows and header.
    void pointerLeft();
    // The window is no longer the active one.
    void activationLost();
    // The left button came up; the pointer moved to `y` with it held, which
    // extends the selection from a press on a row.
    void leftRelease();
    void dragTo(int y);
    // A key on the grid: a key of the rows moves and chooses, the menu keys
    // begin the menu's gesture. Tells the window what the key does.
    form::KeyAction key(form::Key key, form::Modifiers held);
    // The grid's menu is asked for: at a right press's release, by a menu
    // key, by a scroll bar's right click. It opens within the gesture of the
    // right press on the grid or the menu key just before it, if nothing
    // came between; otherwise it begins a gesture of its own.
    void menuAsked();
    // The gesture on now: one begins at every press on a row's cells, right
    // press on the grid and menu key.
    std::uint64_t gesture() const { return gesture_; }
    // The grid's or the window's menu, opened during `gesture`, has closed,
    // and the command chosen from it, if any, has run. A gesture begun since
    // (a press that closed the menu) goes on.
    void menuClosed(std::uint64_t gesture);

    // "Terminate Selected" and a double-click's command.
    void terminateTargets();
    // "Hide Selected".
    void hideTargets();
    // "Show All".
    void showAll();

    // The processes the user's last act on the selection chose.
    const std::vector<ProcessIdentity>& chosen() const { return chosen_; }
    // What the gesture on fixed for its command.
    const std::vector<ListedProcess>& targets() const { return targets_; }

private:
    // The gestures a command may act within, and what each needs to know.
    struct NoGesture {};
    // The grid's menu is open, or about to open: a right press, a menu key.
    struct MenuGesture {};
    // A left press on `row`'s cells at `at`: the first of a double-click.
    struct FirstPress {
        int row = 0;
        std::uint64_t at = 0;
    };
    // The second press of a double-click was one: its command is due.
    struct DoubleClickDue {};
    using Gesture = std::variant<NoGesture, MenuGesture, FirstPress, DoubleClickDue>;

    // What may reach a gesture while it is on.
    enum class Event {
        Refresh,
        FrameDrawn,
        LeftRelease,
        // The left button held, moving within the row pressed.
        DragWithinRow,
        // The left press that the toolkit pairs with the one before.
        PairedPress,
        Command,
        ItsMenuClosed,
        // The menu of a gesture that has ended since closed.
        EarlierMenuClosed,
        Scroll,
        PointerLeft,
        ActivationLost,
        // A press, key or drag that chooses or begins anew, a middle press,
        // a press elsewhere.
        OtherInput,
    };
    // Ends the gesture on, unless `event` is one it allows or its time ran out.
    void gestureMeets(Event event);
    static bool allows(const Gesture& gesture, Event event);
    bool expired(const Gesture& gesture) const;
    // The second press `press` makes a double-click of the first press.
    bool completesDoubleClick(const GridMouseDown& press) const;
    // Notes, for each row position in view, since when it shows its process.
    void noteRowsInView();

    void leftPress(const GridMouseDown& press);
    void rightPress(int y);
    void apply(const TableUpdate& update);
    // Before row `row` changes: what the last frame drawn showed there.
    void keepDrawn(int row);
    // The process the last frame drawn showed in row `row`, or null.
    const ListedProcess* shownAt(int row) const;
    void drawWritten();
    void choose();
    void fixTargets();
    // A gesture begins: what it acts on is fixed now.
    void beginGesture(Gesture gesture);
    // Ends the gesture on: its targets go, and no double-click may follow.
    void endGesture();
    bool isChosen(const ProcessIdentity& process) const;

    ControlledGrid& grid_;
    PlatformBackends backends_;
    CaseFoldFunction foldCase_;
    std::unique_ptr<HiddenNameList> hideList_;
    // Reads on the caller's thread where there is no reader.
    TableReading reading_;
    TableUpdate update_;
    // The rows as the last refresh wrote them; for the rows it changed since
    // the last frame drawn, what that frame showed, so that a refresh costs
    // what it changed.
    ListedProcesses listed_;
    std::unordered_map<int, std::optional<ListedProcess>> drawnBefore_;
    // Sorted, for the lookups of fixTargets().
    std::vector<ProcessIdentity> chosen_;
    std::vector<ListedProcess> targets_;
    // The left button went down on a row and is still held.
    bool dragging_ = false;
    // The last press or key was a right press on the grid or a menu key,
    // and the menu it begins has not been asked for yet.
    bool menuDue_ = false;
    Gesture state_;
    // Counts the gestures begun; the one on now is the last.
    std::uint64_t gesture_ = 0;
    // A row position in view, from the top row down: what the last frame
    // showed there, and since when every frame has shown it.
    struct RowInView {
        std::optional<ListedProcess> shows;
        std::uint64_t since = 0;
    };
    std::vector<RowInView> rowsInView_;
    // The top row of the last frame drawn.
    int drawnTopRow_ = GridRows::kFixedRows;
    std::uint64_t doubleClickTime_ = 500;
    Clock clock_;
    // Last, so that its thread ends before anything it reads goes.
    std::unique_ptr<SnapshotReader> reader_;
};

}  // namespace tervane
