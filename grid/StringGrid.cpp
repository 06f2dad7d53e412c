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
#include <utility>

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
    // The rows decide what is scrolled into view, not the view's own rules.
    setAutoScroll(false);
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
    model_->setGridRowCount(count);
    rows_.setRowCount(rowCount());
    showRows();
}

void StringGrid::setRow(int row) {
    rows_.focusRow(row);
    showRows();
}

void StringGrid::selectRows(int top, int bottom) {
    rows_.selectRows(top, bottom);
    showRows();
}

void StringGrid::setTopRow(int row) {
    rows_.setTopRow(row);
    showRows();
}

void StringGrid::rightPress(int y) {
    if (rows_.press(GridButton::Right, y, false)) {
        userSelected();
    }
}

void StringGrid::userSelected() {
    showRows();
    emit selectionChosen();
}

void StringGrid::showRows() {
    const bool wasShowing = std::exchange(showingRows_, true);
    QItemSelectionModel* selected = selectionModel();
    const QModelIndex current = currentIndex();
    const QModelIndex focused = model_->index(rows_.focusedRow() - kFixedRows, std::max(current.column(), 0));
    if (focused != current) {
        selected->setCurrentIndex(focused, QItemSelectionModel::NoUpdate);
    }
    const RowSelection block = rows_.selection();
    selected->select(QItemSelection(indexOfRow(block.top), indexOfRow(block.bottom)),
                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The scroll range may not have caught up with a new row count yet.
    verticalScrollBar()->setRange(0, lastScrollPosition(model_->rowCount(), viewport()->height(), kRowPitch));
    verticalScrollBar()->setValue(rows_.topRow() - kFixedRows);
    keepTopRowWhole();
    showingRows_ = wasShowing;
}

bool StringGrid::adoptViewSelection() {
    const QModelIndex current = currentIndex();
    const int focus = current.isValid() ? current.row() + kFixedRows : rows_.focusedRow();
    RowSelection block{focus, focus};
    const QItemSelection ranges = selectionModel()->selection();
    if (!ranges.isEmpty()) {
        block = {rowCount(), 0};
        for (const QItemSelectionRange& range : ranges) {
            block.top = std::min(block.top, range.top() + kFixedRows);
            block.bottom = std::max(block.bottom, range.bottom() + kFixedRows);
        }
    }
    if (block == rows_.selection() && focus == rows_.focusedRow()) {
        return false;
    }
    rows_.selectRows(focus == block.top ? block.bottom : block.top, focus);
    return true;
}

// The toolkit lines the last row up with the bottom edge at the scroll bar's
// end, leaving the top row cut: the end is rather where the last row shows
// whole, and every position starts a row right under the header.
void StringGrid::updateGeometries() {
    const bool wasShowing = std::exchange(showingRows_, true);
    QTableView::updateGeometries();
    // The header row stands above the viewport.
    rows_.setVisibleRows(GridRows::wholeRowsIn(kRowPitch + viewport()->height()));
    verticalScrollBar()->setRange(0, lastScrollPosition(model_->rowCount(), viewport()->height(), kRowPitch));
    verticalScrollBar()->setValue(rows_.topRow() - kFixedRows);
    keepTopRowWhole();
    showingRows_ = wasShowing;
}

void StringGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // The scroll bar or the wheel moved the rows.
    if (!showingRows_) {
        rows_.setTopRow(verticalScrollBar()->value() + kFixedRows);
    }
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

}  // namespace

QPoint StringGrid::clientPosition(const QWidget* from, QPoint position) const {
    return from->mapTo(this, position) - contentsRect().topLeft();
}

void StringGrid::emitPress(QMouseEvent* event, QPoint inGrid) {
    emit mousePressed(event->button(), event->modifiers(), inGrid.x(), inGrid.y());
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    // Only a left press on a data cell moves the selection by itself; a press
    // elsewhere, or with another button, leaves it where it was.
    const QPoint pixel = pixelAt(event->position());
    const QPoint inGrid = clientPosition(viewport(), pixel);
    draggingRows_ = false;
    if (event->button() == Qt::LeftButton && indexAt(pixel).isValid()) {
        const bool extend = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
        // Also a press on the row already selected: the process it shows
        // now is the one the user points at.
        if (rows_.press(GridButton::Left, inGrid.y(), extend)) {
            draggingRows_ = true;
            userSelected();
        }
    }
    emitPress(event, inGrid);
}

void StringGrid::mouseMoveEvent(QMouseEvent* event) {
    if (!draggingRows_ || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    const RowSelection before = rows_.selection();
    const int focusedBefore = rows_.focusedRow();
    rows_.dragTo(clientPosition(viewport(), pixelAt(event->position())).y());
    if (rows_.selection() != before || rows_.focusedRow() != focusedBefore) {
        userSelected();
    }
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        draggingRows_ = false;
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
    const RowSelection before = rows_.selection();
    const int focusedBefore = rows_.focusedRow();
    if (rowKey(*event)) {
        event->accept();
        // A key that leaves the rows as they were chooses nothing anew.
        if (rows_.selection() != before || rows_.focusedRow() != focusedBefore) {
            userSelected();
        } else {
            showRows();
        }
        return;
    }
    // Other keys keep the view's own meaning; a selection they change is the
    // user's too.
    QTableView::keyPressEvent(event);
    const bool chosen = adoptViewSelection();
    {
        // Left and Right bring the focused cell's column into view; the rows
        // keep their own top row.
        const bool wasShowing = std::exchange(showingRows_, true);
        scrollTo(currentIndex());
        showingRows_ = wasShowing;
    }
    if (chosen) {
        userSelected();
    } else {
        showRows();
    }
}

// The keys that move the focused row; Shift extends the block, other
// modifiers change nothing: whole rows are selected, so Home and End go to
// the first and last data row rather than along the row.
bool StringGrid::rowKey(const QKeyEvent& event) {
    const bool extend = (event.modifiers() & Qt::ShiftModifier) != 0;
    switch (event.key()) {
    case Qt::Key_Up:
        rows_.moveBy(-1, extend);
        return true;
    case Qt::Key_Down:
        rows_.moveBy(1, extend);
        return true;
    case Qt::Key_PageUp:
        rows_.pageUp(extend);
        return true;
    case Qt::Key_PageDown:
        rows_.pageDown(extend);
        return true;
    case Qt::Key_Home:
        rows_.moveToFirst(extend);
        return true;
    case Qt::Key_End:
        rows_.moveToLast(extend);
        return true;
    default:
        return false;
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
