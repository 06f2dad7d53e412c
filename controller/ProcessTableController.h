#pragma once

#include "ControlledGrid.h"
#include "monitor/EntryBatch.h"
#include "monitor/HiddenNameList.h"
#include "monitor/ListedProcesses.h"
#include "platform/PlatformBackends.h"

#include <memory>
#include <vector>

namespace tervane {

// What a window's commands need, and the one rule of which processes they
// act on, for every window whatever draws it. A window forwards its timer,
// the user's input on the grid and its drawing here, and draws what this
// leaves in the grid.
//
// The highlight stays on row positions while refreshes move processes
// through the rows. So the user's own acts on the selection (a press on a
// row, a key of the rows, a drag, the right-click targeting) choose the
// processes the screen showed in the rows they selected, and a command acts
// on the processes that were chosen so and that the highlighted rows still
// show when the user gives it: at the right press that opens the menu, the
// menu asked for from the keyboard, or the first press of a double-click.
// From then on those targets hold while the menu is open or until the
// second click, whatever a refresh moves meanwhile. A refresh, a hide, or a
// selection made by anything but the user's act chooses nothing, so after
// one a command ends nothing until the user chooses again.
//
// "Shown" means drawn: a press lands on the row the last frame drawn showed
// at its pixel, never on cells a refresh has rewritten since. A process is
// known by its identifier and start time, which the platform may read only
// when it is chosen and when a command is given (ProcessControl::identify).
class ProcessTableController {
public:
    // `foldCase`: how the hide list folds names where the platform brings no
    // comparison of its own.
    ProcessTableController(ControlledGrid& grid, PlatformBackends backends, CaseFoldFunction foldCase = &foldAsciiCase);

    // The hide list lives from createHideList() to releaseHideList(); while
    // there is none, no refresh runs and the hide commands do nothing.
    HiddenNameList& createHideList();
    void releaseHideList();
    HiddenNameList* hideList() const { return hideList_.get(); }

    // One tick of the timer: the table rewritten from a fresh snapshot.
    void refresh();
    // The window has drawn a frame: the screen shows the grid as it stands.
    void frameDrawn();

    // The user's acts on the grid; `y` counts pixels from the top edge of
    // the header row. A left press, `inColumns` when it lies within the
    // columns and `extend` with Shift held, is also the first press of a
    // double-click that may follow.
    void leftPress(int y, bool inColumns, bool extend);
    void leftRelease();
    // The pointer moved to `y` with the left button held: a drag from a
    // press on a row extends the selection.
    void dragTo(int y);
    // A right press on the grid, which opens its menu when released.
    void rightPress(int y);
    void key(GridKey key, bool extend);
    // The grid's menu is asked for without a right press on the grid (the
    // Menu key, Shift+F10, a scroll bar).
    void menuAsked();

    // "Terminate Selected" and the second click of a double-click.
    void terminateTargets();
    // "Hide Selected".
    void hideTargets();
    // "Show All".
    void showAll();

    // The processes the user's last act on the selection chose.
    const std::vector<ProcessIdentity>& chosen() const { return chosen_; }
    // What a command given now acts on.
    const std::vector<ListedProcess>& targets() const { return targets_; }

private:
    void drawWritten();
    void choose();
    void fixTargets();
    bool isChosen(const ProcessIdentity& process) const;

    ControlledGrid& grid_;
    PlatformBackends backends_;
    CaseFoldFunction foldCase_;
    std::unique_ptr<HiddenNameList> hideList_;
    EntryBatch batch_;
    // The rows as the last refresh wrote them, and as the last frame drawn
    // showed them.
    ListedProcesses listed_;
    ListedProcesses shown_;
    // Refreshes run so far, and the one whose rows shown_ holds.
    unsigned long long listedGeneration_ = 0;
    unsigned long long shownGeneration_ = 0;
    // Sorted, for the lookups of fixTargets().
    std::vector<ProcessIdentity> chosen_;
    std::vector<ListedProcess> targets_;
    // The left button went down on a row and is still held.
    bool dragging_ = false;
};

}  // namespace tervane
