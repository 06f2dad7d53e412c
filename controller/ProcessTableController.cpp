#include "ProcessTableController.h"

#include "monitor/ProcessTableRefresh.h"
#include "monitor/SelectedRowCommands.h"

#include <algorithm>
#include <chrono>
#include <tuple>
#include <utility>

namespace tervane {
namespace {

bool before(const ProcessIdentity& a, const ProcessIdentity& b) {
    return std::tie(a.processId, a.startTime) < std::tie(b.processId, b.startTime);
}

std::uint64_t steadyMilliseconds() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

ProcessTableController::ProcessTableController(ControlledGrid& grid, PlatformBackends backends,
                                               CaseFoldFunction foldCase)
    : grid_(grid), backends_(std::move(backends)), foldCase_(foldCase), clock_(&steadyMilliseconds) {}

HiddenNameList& ProcessTableController::createHideList() {
    hideList_ = backends_.hiddenNameEqual != nullptr ? std::make_unique<HiddenNameList>(backends_.hiddenNameEqual)
                                                     : std::make_unique<HiddenNameList>(foldCase_);
    return *hideList_;
}

void ProcessTableController::releaseHideList() { hideList_.reset(); }

void ProcessTableController::refresh() {
    // After shutdown has released the list no refresh may run.
    if (!hideList_) {
        return;
    }
    ++listedGeneration_;
    try {
        refreshProcessTable(*backends_.snapshotSource, grid_, listed_, *hideList_, backends_.nameRule, batch_);
    } catch (...) {
        // The rows written before the error stay, and are drawn.
        drawWritten();
        throw;
    }
    drawWritten();
}

void ProcessTableController::drawWritten() {
    if (grid_.drawWrittenCells()) {
        frameDrawn();
    }
}

void ProcessTableController::frameDrawn() {
    // A frame drawn for anything else than a refresh shows the rows as the
    // last one left them.
    if (shownGeneration_ != listedGeneration_) {
        shown_ = listed_;
        shownGeneration_ = listedGeneration_;
    }
    grid_.rows().markDrawn();
}

void ProcessTableController::mouseDown(const GridMouseDown& press) {
    doubleClickCommand_ = false;
    switch (press.button) {
    case GridButton::Left:
        if (press.shift.doubleClick && firstPressAt_ && clock_() - *firstPressAt_ <= doubleClickTime_) {
            // The second press chooses nothing: a refresh may have moved
            // other processes under the highlight since the first.
            firstPressAt_.reset();
            doubleClickCommand_ = true;
            return;
        }
        // Any other second press is a press of its own.
        leftPress(press);
        return;
    case GridButton::Right:
        rightPress(press.y);
        return;
    case GridButton::Middle:
        endGesture();
        return;
    }
}

void ProcessTableController::leftPress(const GridMouseDown& press) {
    endGesture();
    dragging_ = false;
    // Only a press on a row's cells moves the selection; one beside the
    // columns, on the header or below the rows leaves it, and begins nothing.
    if (!grid_.inColumns(press.x) ||
        !grid_.rows().press(GridButton::Left, press.y, form::extendsSelection(press.shift.held))) {
        return;
    }
    dragging_ = true;
    grid_.showRows();
    choose();
    beginGesture();
    firstPressAt_ = clock_();
}

void ProcessTableController::rightPress(int y) {
    endGesture();
    if (grid_.rows().press(GridButton::Right, y, false)) {
        grid_.showRows();
        choose();
    }
    // The menu that opens on the release acts on what the selection shows
    // now, also when the press left a block or the header alone.
    beginGesture();
}

bool ProcessTableController::takeDoubleClickCommand() { return std::exchange(doubleClickCommand_, false); }

void ProcessTableController::pressElsewhere() {
    dragging_ = false;
    endGesture();
}

void ProcessTableController::leftRelease() { dragging_ = false; }

void ProcessTableController::dragTo(int y) {
    if (!dragging_) {
        return;
    }
    GridRows& rows = grid_.rows();
    const RowSelection selected = rows.selection();
    const int focus = rows.focusedRow();
    rows.dragTo(y);
    if (rows.selection() != selected || rows.focusedRow() != focus) {
        endGesture();
        grid_.showRows();
        choose();
    }
}

form::KeyAction ProcessTableController::key(form::Key key, form::Modifiers held) {
    const form::KeyAction action = form::keyAction(key, held);
    dragging_ = false;
    endGesture();
    switch (action.kind) {
    case form::KeyAction::Kind::MoveRows:
        grid_.rows().key(action.rows, action.extend);
        grid_.showRows();
        // Also a key that moves nothing (Home on the first row): the user
        // points at what the highlight shows now.
        choose();
        break;
    case form::KeyAction::Kind::OpenMenu:
        beginGesture();
        break;
    case form::KeyAction::Kind::MoveAlongRow:
    case form::KeyAction::Kind::None:
        break;
    }
    return action;
}

void ProcessTableController::menuAsked() {
    endGesture();
    beginGesture();
}

void ProcessTableController::menuClosed(std::uint64_t gesture) {
    if (gesture == gesture_) {
        endGesture();
    }
}

void ProcessTableController::terminateTargets() {
    const std::vector<ListedProcess> targets = std::exchange(targets_, {});
    endGesture();
    terminateProcesses(targets, *backends_.processControl);
}

void ProcessTableController::hideTargets() {
    const std::vector<ListedProcess> targets = std::exchange(targets_, {});
    endGesture();
    if (!hideList_) {
        return;
    }
    hideNames(targets, *hideList_);
    // The rows go at the next refresh and the highlight slides onto
    // processes nobody chose.
    chosen_.clear();
}

void ProcessTableController::showAll() {
    endGesture();
    if (hideList_) {
        hideList_->clear();
    }
}

void ProcessTableController::choose() {
    chosen_.clear();
    const RowSelection selected = grid_.rows().selection();
    for (int row = selected.top; row <= selected.bottom; ++row) {
        if (const ListedProcess* shown = shown_.atRow(row)) {
            const ProcessIdentity process = backends_.processControl->identify(shown->process);
            // Without a start time a process cannot be told from a later one
            // under its identifier.
            if (process.startTime) {
                chosen_.push_back(process);
            }
        }
    }
    std::sort(chosen_.begin(), chosen_.end(), before);
}

bool ProcessTableController::isChosen(const ProcessIdentity& process) const {
    return process.startTime && std::binary_search(chosen_.begin(), chosen_.end(), process, before);
}

void ProcessTableController::beginGesture() {
    ++gesture_;
    fixTargets();
}

void ProcessTableController::endGesture() {
    targets_.clear();
    firstPressAt_.reset();
    doubleClickCommand_ = false;
}

void ProcessTableController::fixTargets() {
    targets_.clear();
    const RowSelection selected = grid_.rows().selection();
    for (int row = selected.top; row <= selected.bottom; ++row) {
        const ListedProcess* shown = shown_.atRow(row);
        if (shown == nullptr) {
            continue;
        }
        ListedProcess target{backends_.processControl->identify(shown->process), shown->name};
        if (isChosen(target.process)) {
            targets_.push_back(std::move(target));
        }
    }
}

}  // namespace tervane
