#include "ProcessTableController.h"

#include "monitor/ProcessTableRefresh.h"
#include "monitor/SelectedRowCommands.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace tervane {
namespace {

// Processes are the same when their identifiers and start times are; when
// each was listed does not matter.
bool before(const ProcessIdentity& a, const ProcessIdentity& b) {
    return std::tie(a.processId, a.startTime) < std::tie(b.processId, b.startTime);
}

}  // namespace

ProcessTableController::ProcessTableController(ControlledGrid& grid, PlatformBackends backends,
                                               CaseFoldFunction foldCase)
    : grid_(grid), backends_(std::move(backends)), foldCase_(foldCase) {}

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

void ProcessTableController::leftPress(int y, bool inColumns, bool extend) {
    // Only a press on a cell moves the selection; one beside the columns, on
    // the header or below the rows leaves it.
    dragging_ = inColumns && grid_.rows().press(GridButton::Left, y, extend);
    if (dragging_) {
        grid_.showRows();
        choose();
    }
    fixTargets();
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
        grid_.showRows();
        choose();
    }
}

void ProcessTableController::rightPress(int y) {
    if (grid_.rows().press(GridButton::Right, y, false)) {
        grid_.showRows();
        choose();
    }
    fixTargets();
}

void ProcessTableController::key(GridKey key, bool extend) {
    grid_.rows().key(key, extend);
    grid_.showRows();
    // Also a key that moves nothing (Home on the first row): the user points
    // at what the highlight shows now.
    choose();
}

void ProcessTableController::menuAsked() { fixTargets(); }

void ProcessTableController::terminateTargets() { terminateProcesses(targets_, *backends_.processControl); }

void ProcessTableController::hideTargets() {
    if (!hideList_) {
        return;
    }
    hideNames(targets_, *hideList_);
    // The rows go at the next refresh and the highlight slides onto
    // processes nobody chose.
    chosen_.clear();
    targets_.clear();
}

void ProcessTableController::showAll() {
    if (hideList_) {
        hideList_->clear();
    }
}

void ProcessTableController::choose() {
    chosen_.clear();
    const RowSelection selected = grid_.rows().selection();
    for (int row = selected.top; row <= selected.bottom; ++row) {
        if (const ListedProcess* shown = shown_.atRow(row)) {
            chosen_.push_back(backends_.processControl->identify(shown->process));
        }
    }
    std::sort(chosen_.begin(), chosen_.end(), before);
}

bool ProcessTableController::isChosen(const ProcessIdentity& process) const {
    return std::binary_search(chosen_.begin(), chosen_.end(), process, before);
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
