#include "StringGrid.h"

#include "gridrules/WholeRowScrolling.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace tervane {

StringGrid::StringGrid(QWidget* parent) : QTableView(parent), model_(new StringGridModel(this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);
    // Cells and headers are laid out and drawn left to right whatever the
    // language: a name's own right-to-left letters cannot turn its cell.
    setLayoutDirection(Qt::LeftToRight);

    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(kRowPitch);

    QHeaderView* columns = horizontalHeader();
    columns->setFixedHeight(kRowPitch);
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    columns->setSectionsMovable(false);
    columns->setStretchLastSection(false);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setMinimumSectionSize(0);
    // A double-click on a column border is the grid's double-click, not a
    // request to fit the column.
    disconnect(columns, &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    // Presses on the header reach its viewport, not the header itself.
    columns->viewport()->installEventFilter(this);

    // The scroll bars are part of the grid: their right click opens the
    // grid's menu rather than the toolkit's scrolling menu.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(bar, &QWidget::customContextMenuRequested, this,
                [this, bar](const QPoint& at) { emit contextMenuRequested(bar->mapToGlobal(at)); });
    }

    setRow(1);
}

QModelIndex StringGrid::indexOfRow(int row) const { return model_->index(row - kFixedRows, 0); }

void StringGrid::setRowCount(int count) {
    if (count == rowCount()) {
        return;
    }
    const int focused = row();
    model_->setGridRowCount(count);
    setRow(std::min(focused, rowCount() - 1));
}

RowSelection StringGrid::selection() const {
    const int focused = row();
    RowSelection rows{focused, focused};
    const QItemSelection ranges = selectionModel()->selection();
    if (ranges.isEmpty()) {
        return rows;
    }
    rows.top = rowCount();
    rows.bottom = 0;
    for (const QItemSelectionRange& range : ranges) {
        rows.top = std::min(rows.top, range.top() + kFixedRows);
        rows.bottom = std::max(rows.bottom, range.bottom() + kFixedRows);
    }
    return rows;
}

int StringGrid::row() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + kFixedRows : kFixedRows;
}

void StringGrid::setRow(int row) {
    const QModelIndex target = indexOfRow(std::clamp(row, kFixedRows, rowCount() - 1));
    // Moves the Shift-extension anchor along with the focus.
    QAbstractItemView::setCurrentIndex(target);
    selectionModel()->select(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target, QAbstractItemView::EnsureVisible);
}

void StringGrid::selectRows(int top, int bottom) {
    setRow(top);
    const QItemSelection block(indexOfRow(top), indexOfRow(bottom));
    selectionModel()->setCurrentIndex(indexOfRow(bottom), QItemSelectionModel::NoUpdate);
    selectionModel()->select(block, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int StringGrid::topRow() const {
    const int first = rowAt(0);
    return first < 0 ? kFixedRows : first + kFixedRows;
}

void StringGrid::setTopRow(int row) { verticalScrollBar()->setValue(row - kFixedRows); }

// The toolkit lines the last row up with the bottom edge at the scroll bar's
// end, leaving the top row cut: the end is rather where the last row shows
// whole, and every position starts a row right under the header.
void StringGrid::updateGeometries() {
    QTableView::updateGeometries();
    verticalScrollBar()->setRange(0, lastScrollPosition(model_->rowCount(), viewport()->height(), kRowPitch));
    keepTopRowWhole();
}

void StringGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    keepTopRowWhole();
}

void StringGrid::keepTopRowWhole() {
    QHeaderView* rows = verticalHeader();
    const int offset = scrollOffsetAt(verticalScrollBar()->value(), kRowPitch);
    if (rows->offset() != offset) {
        rows->setOffset(offset);
        viewport()->update();
    }
}

namespace {

// The logical pixel a pointer position lies in. At a fractional device pixel
// ratio the window system reports positions between logical pixels, and
// rounding would hit the row below half a pixel before it is drawn there.
QPoint pixelAt(const QPointF& position) {
    return QPoint(static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y())));
}

// The same event, at the logical pixel it lies in, for the view's own hit tests.
QMouseEvent atPixel(const QMouseEvent& event) {
    return QMouseEvent(event.type(), QPointF(pixelAt(event.position())), event.scenePosition(), event.globalPosition(),
                       event.button(), event.buttons(), event.modifiers(), event.pointingDevice());
}

}  // namespace

QPoint StringGrid::clientPosition(const QWidget* from, QPoint position) const {
    return from->mapTo(this, position) - contentsRect().topLeft();
}

void StringGrid::emitPress(QMouseEvent* event, QPoint inGrid) {
    emit mousePressed(event->button(), event->modifiers(), inGrid.x(), inGrid.y());
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
    // Only a left press on a data row moves the selection by itself; a press
    // elsewhere, or with another button, leaves it where it was.
    const QPoint pixel = pixelAt(event->position());
    if (event->button() == Qt::LeftButton && indexAt(pixel).isValid()) {
        QMouseEvent snapped = atPixel(*event);
        QTableView::mousePressEvent(&snapped);
        // Also a press on the row already selected: the process it shows
        // now is the one the user points at.
        emit selectionChosen();
    } else {
        setFocus(Qt::MouseFocusReason);
    }
    emitPress(event, clientPosition(viewport(), pixel));
}

void StringGrid::emitChosenIfChanged(const SelectionState& before) {
    if (selectionState() != before) {
        emit selectionChosen();
    }
}

void StringGrid::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        const SelectionState before = selectionState();
        QMouseEvent snapped = atPixel(*event);
        QTableView::mouseMoveEvent(&snapped);
        emitChosenIfChanged(before);
    }
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const SelectionState before = selectionState();
        QMouseEvent snapped = atPixel(*event);
        QTableView::mouseReleaseEvent(&snapped);
        emitChosenIfChanged(before);
    }
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    emitPress(event, clientPosition(viewport(), pixelAt(event->position())));
    if (event->button() == Qt::LeftButton) {
        emit doubleClicked();
    }
}

// A menu asked for from the keyboard opens at the top-left of the client area.
QPoint StringGrid::keyboardMenuPosition() const { return mapToGlobal(contentsRect().topLeft()); }

void StringGrid::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    emit contextMenuRequested(event->reason() == QContextMenuEvent::Keyboard ? keyboardMenuPosition()
                                                                             : event->globalPos());
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
    // Not every platform turns these keys into a context-menu request.
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (menuKey || shiftF10) {
        event->accept();
        emit contextMenuRequested(keyboardMenuPosition());
        return;
    }
    const SelectionState before = selectionState();
    QTableView::keyPressEvent(event);
    emitChosenIfChanged(before);
}

// Whole rows are selected, so Home and End, with or without Ctrl, go to the
// first and last data row instead of along the row.
QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const int column = std::max(currentIndex().column(), 0);
    switch (action) {
    case MoveHome:
        return model_->index(0, column);
    case MoveEnd:
        return model_->index(model_->rowCount() - 1, column);
    default:
        return QTableView::moveCursor(action, modifiers);
    }
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event) {
    QWidget* header = horizontalHeader()->viewport();
    if (watched != header) {
        return QTableView::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        emitPress(press, clientPosition(header, pixelAt(press->position())));
        return false;  // the header still sizes columns
    }
    case QEvent::MouseButtonDblClick: {
        auto* press = static_cast<QMouseEvent*>(event);
        emitPress(press, clientPosition(header, pixelAt(press->position())));
        if (press->button() == Qt::LeftButton) {
            emit doubleClicked();
        }
        return true;
    }
    case QEvent::ContextMenu:
        contextMenuEvent(static_cast<QContextMenuEvent*>(event));
        return true;
    default:
        return false;
    }
}

}  // namespace tervane
