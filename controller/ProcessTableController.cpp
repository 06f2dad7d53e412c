#include "ProcessTableController.h"

#include "FormDescription.h"

#include "monitor/NumberText.h"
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

// The same process in the same place, as a frame draws it: the identifier,
// the start time where the snapshot read it, and the name. When the snapshot
// is taken plays no part.
bool showsSameProcess(const std::optional<ListedProcess>& a, const ListedProcess* b) {
    if (!a || b == nullptr) {
        return !a && b == nullptr;
    }
    return a->process.processId == b->process.processId && a->process.startTime == b->process.startTime &&
           a->name == b->name;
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

void ProcessTableController::startReader(ReadHandOver& handOver) {
    reader_ = std::make_unique<SnapshotReader>(*backends_.snapshotSource, backends_.nameRule, handOver);
}

void ProcessTableController::stopReader() {
    if (reader_) {
        reader_->stop();
    }
}

HiddenNameList& ProcessTableController::createHideList() {
    hideList_ = backends_.hiddenNameEqual != nullptr ? std::make_unique<HiddenNameList>(backends_.hiddenNameEqual)
                                                     : std::make_unique<HiddenNameList>(foldCase_);
    return *hideList_;
}

void ProcessTableController::releaseHideList() {
    // No refresh runs after the list has gone, so no read either.
    stopReader();
    hideList_.reset();
}

void ProcessTableController::refresh() {
    // After shutdown has released the list no refresh may run.
    if (!hideList_) {
        return;
    }
    gestureMeets(Event::Refresh);
    if (reader_) {
        reader_->start(*hideList_);
        return;
    }
    if (reading_.read(*backends_.snapshotSource, *hideList_, backends_.nameRule, update_) ==
        TableReading::Outcome::Read) {
        apply(update_);
    }
}

void ProcessTableController::applyRead() {
    if (!reader_ || !reader_->take(update_) || !hideList_) {
        return;
    }
    apply(update_);
}

void ProcessTableController::apply(const TableUpdate& update) {
    gestureMeets(Event::Refresh);
    const int oldCount = grid_.rowCount();
    if (update.rowCount > oldCount) {
        grid_.setRowCount(update.rowCount);
    }
    for (const TableUpdate::Change& change : update.changes) {
        keepDrawn(change.row);
        if (!change.to) {
            listed_.forgetRow(change.row);
            for (int column = kColumnId; column < kColumnCount; ++column) {
                grid_.setCell(column, change.row, "");
            }
            continue;
        }
        const TableRow& row = *change.to;
        grid_.setCell(kColumnId, change.row, NumberText(row.listed.process.processId).view());
        grid_.setCell(kColumnParent, change.row, NumberText(row.parentProcessId).view());
        grid_.setCell(kColumnProgram, change.row, row.listed.name);
        grid_.setCell(kColumnThreads, change.row, NumberText(row.threadCount).view());
        listed_.setRow(change.row, row.listed.process, row.listed.name);
    }
    for (int row = update.rowCount; row < oldCount; ++row) {
        keepDrawn(row);
    }
    listed_.cut(update.rowCount);
    if (update.rowCount < oldCount) {
        grid_.setRowCount(update.rowCount);
    }
    drawWritten();
}

void ProcessTableController::keepDrawn(int row) {
    if (drawnBefore_.find(row) != drawnBefore_.end()) {
        return;
    }
    const ListedProcess* shown = listed_.atRow(row);
    drawnBefore_.emplace(row, shown != nullptr ? std::optional<ListedProcess>(*shown) : std::nullopt);
}

const ListedProcess* ProcessTableController::shownAt(int row) const {
    const auto before = drawnBefore_.find(row);
    if (before == drawnBefore_.end()) {
        return listed_.atRow(row);
    }
    return before->second ? &*before->second : nullptr;
}

void ProcessTableController::drawWritten() {
    if (grid_.drawWrittenCells()) {
        frameDrawn();
    }
}

void ProcessTableController::frameDrawn() {
    gestureMeets(Event::FrameDrawn);
    // The frame shows the rows as the last refresh left them.
    if (!drawnBefore_.empty()) {
        drawnBefore_.clear();
    }
    grid_.rows().markDrawn();
    noteRowsInView();
}

void ProcessTableController::noteRowsInView() {
    const GridRows& rows = grid_.rows();
    const std::uint64_t now = clock_();
    // The row partly in view below the last whole one counts too.
    const auto positions = static_cast<std::size_t>(rows.visibleRows()) + 1;
    if (rowsInView_.size() != positions) {
        rowsInView_.resize(positions, RowInView{std::nullopt, now});
    }
    drawnTopRow_ = rows.topRow();
    for (std::size_t position = 0; position < positions; ++position) {
        const ListedProcess* shown = shownAt(drawnTopRow_ + static_cast<int>(position));
        RowInView& inView = rowsInView_[position];
        if (!showsSameProcess(inView.shows, shown)) {
            inView.shows = shown != nullptr ? std::optional<ListedProcess>(*shown) : std::nullopt;
            inView.since = now;
        }
    }
}

// The one place that says what a gesture outlives; anything not listed here
// ends it.
bool ProcessTableController::allows(const Gesture& gesture, Event event) {
    if (event == Event::EarlierMenuClosed) {
        return true;
    }
    if (std::holds_alternative<MenuGesture>(gesture)) {
        // The menu stays open with the highlighted row in sight, whatever the
        // pointer, the window's activation or the rows behind it do.
        return event == Event::Refresh || event == Event::FrameDrawn || event == Event::LeftRelease ||
               event == Event::Scroll || event == Event::PointerLeft || event == Event::ActivationLost ||
               event == Event::Command;
    }
    if (std::holds_alternative<FirstPress>(gesture)) {
        // Whether the row went on showing its process is for the second press
        // to tell.
        return event == Event::Refresh || event == Event::FrameDrawn || event == Event::LeftRelease ||
               event == Event::DragWithinRow || event == Event::PairedPress || event == Event::Command;
    }
    if (std::holds_alternative<DoubleClickDue>(gesture)) {
        return event == Event::Refresh || event == Event::FrameDrawn || event == Event::Command;
    }
    return false;
}

bool ProcessTableController::expired(const Gesture& gesture) const {
    const auto* first = std::get_if<FirstPress>(&gesture);
    return first != nullptr && clock_() - first->at > doubleClickTime_;
}

void ProcessTableController::gestureMeets(Event event) {
    if (std::holds_alternative<NoGesture>(state_)) {
        return;
    }
    if (expired(state_) || !allows(state_, event)) {
        endGesture();
    }
}

bool ProcessTableController::completesDoubleClick(const GridMouseDown& press) const {
    const auto* first = std::get_if<FirstPress>(&state_);
    if (first == nullptr || expired(state_) || !grid_.inColumns(press.x) || grid_.rows().rowAt(press.y) != first->row) {
        return false;
    }
    // The row has shown one process since long enough before the first press
    // for the user to have seen it there.
    const int position = first->row - drawnTopRow_;
    if (position < 0 || static_cast<std::size_t>(position) >= rowsInView_.size()) {
        return false;
    }
    const RowInView& inView = rowsInView_[static_cast<std::size_t>(position)];
    const auto steady = static_cast<std::uint64_t>(form::kRowSteadyBeforeDoubleClickMs);
    return inView.shows && inView.since + steady <= first->at;
}

void ProcessTableController::mouseDown(const GridMouseDown& press) {
    menuDue_ = false;
    switch (press.button) {
    case GridButton::Left:
        if (press.shift.doubleClick) {
            gestureMeets(Event::PairedPress);
            if (completesDoubleClick(press)) {
                // The second press chooses nothing: its row showed what the
                // first chose all along.
                state_ = DoubleClickDue{};
                return;
            }
        }
        // Any other second press is a press of its own.
        leftPress(press);
        return;
    case GridButton::Right:
        rightPress(press.y);
        return;
    case GridButton::Middle:
        gestureMeets(Event::OtherInput);
        return;
    }
}

void ProcessTableController::leftPress(const GridMouseDown& press) {
    gestureMeets(Event::OtherInput);
    dragging_ = false;
    // Only a press on a row's cells moves the selection; one beside the
    // columns, on the header or below the rows leaves it, and begins nothing.
    const int row = grid_.rows().rowAt(press.y);
    if (!grid_.inColumns(press.x) ||
        !grid_.rows().press(GridButton::Left, press.y, form::extendsSelection(press.shift.held))) {
        return;
    }
    dragging_ = true;
    grid_.showRows();
    choose();
    beginGesture(FirstPress{row, clock_()});
}

void ProcessTableController::rightPress(int y) {
    gestureMeets(Event::OtherInput);
    // The menu opens at the release on some systems, at the press on others.
    menuDue_ = true;
    if (grid_.rows().press(GridButton::Right, y, false)) {
        grid_.showRows();
        choose();
    }
    // The menu that opens on the release acts on what the selection shows
    // now, also when the press left a block or the header alone.
    beginGesture(MenuGesture{});
}

bool ProcessTableController::takeDoubleClickCommand() {
    gestureMeets(Event::Command);
    return std::holds_alternative<DoubleClickDue>(state_);
}

void ProcessTableController::pressElsewhere() {
    dragging_ = false;
    menuDue_ = false;
    gestureMeets(Event::OtherInput);
}

void ProcessTableController::scrolled() { gestureMeets(Event::Scroll); }

void ProcessTableController::pointerLeft() { gestureMeets(Event::PointerLeft); }

void ProcessTableController::activationLost() {
    dragging_ = false;
    gestureMeets(Event::ActivationLost);
}

void ProcessTableController::leftRelease() {
    dragging_ = false;
    gestureMeets(Event::LeftRelease);
}

void ProcessTableController::dragTo(int y) {
    if (!dragging_) {
        return;
    }
    GridRows& rows = grid_.rows();
    const RowSelection selected = rows.selection();
    const int focus = rows.focusedRow();
    rows.dragTo(y);
    if (rows.selection() != selected || rows.focusedRow() != focus) {
        gestureMeets(Event::OtherInput);
        grid_.showRows();
        choose();
    } else {
        gestureMeets(Event::DragWithinRow);
    }
}

form::KeyAction ProcessTableController::key(form::Key key, form::Modifiers held) {
    const form::KeyAction action = form::keyAction(key, held);
    dragging_ = false;
    menuDue_ = action.kind == form::KeyAction::Kind::OpenMenu;
    gestureMeets(Event::OtherInput);
    switch (action.kind) {
    case form::KeyAction::Kind::MoveRows:
        grid_.rows().key(action.rows, action.extend);
        grid_.showRows();
        // Also a key that moves nothing (Home on the first row): the user
        // points at what the highlight shows now.
        choose();
        break;
    case form::KeyAction::Kind::OpenMenu:
        beginGesture(MenuGesture{});
        break;
    case form::KeyAction::Kind::MoveAlongRow:
    case form::KeyAction::Kind::None:
        break;
    }
    return action;
}

void ProcessTableController::menuAsked() {
    if (std::exchange(menuDue_, false)) {
        return;
    }
    gestureMeets(Event::OtherInput);
    beginGesture(MenuGesture{});
}

void ProcessTableController::menuClosed(std::uint64_t gesture) {
    gestureMeets(gesture == gesture_ ? Event::ItsMenuClosed : Event::EarlierMenuClosed);
}

void ProcessTableController::terminateTargets() {
    gestureMeets(Event::Command);
    const std::vector<ListedProcess> targets = std::exchange(targets_, {});
    endGesture();
    terminateProcesses(targets, *backends_.processControl);
}

void ProcessTableController::hideTargets() {
    gestureMeets(Event::Command);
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
    gestureMeets(Event::Command);
    endGesture();
    if (hideList_) {
        hideList_->clear();
    }
}

void ProcessTableController::choose() {
    chosen_.clear();
    const RowSelection selected = grid_.rows().selection();
    for (int row = selected.top; row <= selected.bottom; ++row) {
        if (const ListedProcess* shown = shownAt(row)) {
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

void ProcessTableController::beginGesture(Gesture gesture) {
    ++gesture_;
    state_ = gesture;
    fixTargets();
}

void ProcessTableController::endGesture() {
    state_ = NoGesture{};
    targets_.clear();
}

void ProcessTableController::fixTargets() {
    targets_.clear();
    const RowSelection selected = grid_.rows().selection();
    for (int row = selected.top; row <= selected.bottom; ++row) {
        const ListedProcess* shown = shownAt(row);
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
