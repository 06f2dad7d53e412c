#include "StringGrid.h"

#include "CellDelegate.h"
#include "gridrules/WholeRowScrolling.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace tervane {

StringGrid::StringGrid(QWidget* parent) : QTableView(parent), model_(new StringGridModel(this)) {
    setModel(model_);
    setItemDelegate(new CellDelegate(this));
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
        // A scroll bar takes the wheel over it for itself.
        bar->installEventFilter(this);
        bar->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(bar, &QWidget::customContextMenuRequested, this,
                [this, bar](const QPoint& at) { emit contextMenuRequested(bar->mapToGlobal(at)); });
    }

    // A new row count lays out and draws only what it changes in view; the
    // view's own handling draws every row in view again, and a row count
    // changes whenever a process starts or ends.
    disconnect(rows, SIGNAL(sectionCountChanged(int, int)), this, SLOT(rowCountChanged(int, int)));
    connect(rows, &QHeaderView::sectionCountChanged, this, &StringGrid::showRowCount);

    // Something other than the rows may set the view's selection (an
    // accessibility client selects rows through the selection model): the
    // highlight goes back to what the rows hold.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &StringGrid::keepViewOnRows);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &StringGrid::keepViewOnRows);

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

void StringGrid::showRowCount(int oldCount, int newCount) {
    // The scroll bar's range, and the rows from the first one added or gone
    // to the bottom of the view: the rows above them are as they were, and
    // where rows went, the blank below the last one is drawn.
    updateGeometries();
    drawRowsInView(std::min(oldCount, newCount), std::numeric_limits<int>::max());
}

void StringGrid::drawRowsInView(int firstRow, int lastRow) {
    // Places are counted from the top row, not asked of the view: a row just
    // removed has no place there, but its strip still shows it until drawn.
    const int offset = verticalHeader()->offset();
    const int topRow = offset / kRowPitch;
    // The last row in view may be cut by the bottom edge.
    const int rowsInView = (viewport()->height() + kRowPitch - 1) / kRowPitch;
    const int firstInView = std::max(firstRow, topRow);
    const int lastInView = std::min(lastRow, topRow + rowsInView - 1);
    if (firstInView <= lastInView) {
        viewport()->update(QRect(0, firstInView * kRowPitch - offset, viewport()->width(),
                                 (lastInView - firstInView + 1) * kRowPitch));
        framePending_ = true;
    }
}

bool StringGrid::drawWrittenCells() {
    // dataChanged() below asks for the rows in view to be drawn.
    model_->announceChanges();
    return !framePending_;
}

void StringGrid::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
    // Only rows in view are drawn again, and only those that changed.
    drawRowsInView(topLeft.row(), bottomRight.row());
    // Screen readers hear of the cells that changed; without one nothing
    // else of the view's own handling is needed.
    if (QAccessible::isActive()) {
        QTableView::dataChanged(topLeft, bottomRight, roles);
    }
}

void StringGrid::paintEvent(QPaintEvent* event) {
    // The view draws each column's line down a rectangle of the region from
    // its top pixel to its bottom one: down a rectangle one pixel high, none,
    // and the background shows there. A region splits into such thin
    // rectangles where the edges of the areas asked for lie a pixel apart.
    // The view is handed whole rows across it instead; what it draws stays
    // clipped to the region asked for.
    const int offset = verticalHeader()->offset();
    QRegion wholeRows;
    for (const QRect& asked : event->region()) {
        const int firstRow = (asked.top() + offset) / kRowPitch;
        const int lastRow = (asked.bottom() + offset) / kRowPitch;
        wholeRows += QRect(0, firstRow * kRowPitch - offset, viewport()->width(), (lastRow - firstRow + 1) * kRowPitch);
    }
    QPaintEvent rows(wholeRows);
    QTableView::paintEvent(&rows);
    // Every change of a row in view asked for its part of the viewport, and
    // one paint draws all that was asked: the rows on screen are current.
    framePending_ = false;
    emit framePainted();
}

void StringGrid::keyboardSearch(const QString& /*search*/) {}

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

void StringGrid::keepViewOnRows() {
    if (!showingRows_) {
        showRows();
    }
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
    // Rows that come into view are drawn.
    framePending_ = framePending_ || dy != 0;
    // The scroll bar or the wheel moved the rows.
    if (!showingRows_) {
        rows_.setTopRow(verticalScrollBar()->value() + kFixedRows);
        emit scrolled();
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

namespace {

form::Modifiers modifiersOf(Qt::KeyboardModifiers held) {
    return {held.testFlag(Qt::ShiftModifier), held.testFlag(Qt::ControlModifier), held.testFlag(Qt::AltModifier)};
}

std::optional<GridButton> gridButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return GridButton::Left;
    case Qt::RightButton:
        return GridButton::Right;
    case Qt::MiddleButton:
        return GridButton::Middle;
    default:
        return std::nullopt;
    }
}

}  // namespace

void StringGrid::emitPress(QMouseEvent* event, QPoint inGrid, bool doubleClick) {
    if (const std::optional<GridButton> button = gridButtonOf(event->button())) {
        emit mouseDown(*button, {modifiersOf(event->modifiers()), doubleClick}, inGrid.x(), inGrid.y());
    }
}

bool StringGrid::inViewportColumns(int viewportX) const {
    const int lastColumn = StringGridModel::kColumns - 1;
    return viewportX >= 0 && viewportX < columnViewportPosition(lastColumn) + columnWidth(lastColumn);
}

bool StringGrid::inColumns(int x) const { return inViewportColumns(x - clientPosition(viewport(), QPoint()).x()); }

void StringGrid::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    emitPress(event, clientPosition(viewport(), pixelAt(event->position())), false);
}

void StringGrid::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        emit leftDragged(clientPosition(viewport(), pixelAt(event->position())).y());
    }
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit leftReleased();
    }
}

// Qt pairs two presses across widgets and windows: the first may have
// landed on a menu, the strip or a scroll bar. Whoever listens decides
// whether the pair is a double-click on the rows.
void StringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    emitPress(event, clientPosition(viewport(), pixelAt(event->position())), true);
    if (event->button() == Qt::LeftButton) {
        emit doubleClicked();
    }
}

// A menu asked for from the keyboard opens at the top-left of the client area.
QPoint StringGrid::keyboardMenuPosition() const { return mapToGlobal(contentsRect().topLeft()); }

void StringGrid::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    emit contextMenuRequested(event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                          : keyboardMenuPosition());
}

namespace {

// The grid's name for a key; modifier keys alone are none.
std::optional<form::Key> gridKeyOf(int key) {
    switch (key) {
    case Qt::Key_Up:
        return form::Key::Up;
    case Qt::Key_Down:
        return form::Key::Down;
    case Qt::Key_PageUp:
        return form::Key::PageUp;
    case Qt::Key_PageDown:
        return form::Key::PageDown;
    case Qt::Key_Home:
        return form::Key::Home;
    case Qt::Key_End:
        return form::Key::End;
    case Qt::Key_Left:
        return form::Key::Left;
    case Qt::Key_Right:
        return form::Key::Right;
    case Qt::Key_Menu:
        return form::Key::Menu;
    case Qt::Key_F10:
        return form::Key::F10;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return std::nullopt;
    default:
        return form::Key::Other;
    }
}

}  // namespace

void StringGrid::keyPressEvent(QKeyEvent* event) {
    const std::optional<form::Key> key = gridKeyOf(event->key());
    if (!key) {
        event->ignore();
        return;
    }
    const form::KeyAction action = keyHandler_ ? keyHandler_(*key, modifiersOf(event->modifiers())) : form::KeyAction{};
    switch (action.kind) {
    case form::KeyAction::Kind::OpenMenu:
        // Not every platform turns the menu keys into a context-menu request.
        event->accept();
        emit contextMenuRequested(keyboardMenuPosition());
        return;
    case form::KeyAction::Kind::MoveRows:
        event->accept();
        return;
    case form::KeyAction::Kind::MoveAlongRow:
        moveAlongRow(action.columns);
        event->accept();
        return;
    case form::KeyAction::Kind::None:
        break;
    }
    // Copying the focused cell is the view's own; it selects nothing.
    if (event->matches(QKeySequence::Copy)) {
        QTableView::keyPressEvent(event);
        return;
    }
    event->ignore();
}

// Left and Right move the focused cell along its row and bring its column
// into view; the rows keep their selection and their top row.
void StringGrid::moveAlongRow(int columns) {
    const QModelIndex current = currentIndex();
    const int column = std::clamp(std::max(current.column(), 0) + columns, 0, StringGridModel::kColumns - 1);
    const QModelIndex focused = model_->index(rows_.focusedRow() - kFixedRows, column);
    const bool wasShowing = std::exchange(showingRows_, true);
    selectionModel()->setCurrentIndex(focused, QItemSelectionModel::NoUpdate);
    scrollTo(focused);
    showingRows_ = wasShowing;
    showRows();
}

// A wheel turned where nothing can scroll moves nothing, but the user may
// still have meant to move the rows under the pointer.
void StringGrid::wheelEvent(QWheelEvent* event) {
    emit scrolled();
    QTableView::wheelEvent(event);
}

bool StringGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave) {
        emit pointerLeft();
    }
    return QTableView::viewportEvent(event);
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event) {
    QWidget* header = horizontalHeader()->viewport();
    if (watched != header) {
        if (event->type() == QEvent::Wheel && (watched == verticalScrollBar() || watched == horizontalScrollBar())) {
            emit scrolled();
        }
        return QTableView::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* press = static_cast<QMouseEvent*>(event);
        const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
        emitPress(press, clientPosition(header, pixelAt(press->position())), doubleClick);
        if (!doubleClick) {
            return false;  // the header still sizes columns
        }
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
