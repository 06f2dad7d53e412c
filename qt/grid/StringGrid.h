#pragma once

#include "StringGridModel.h"
#include "controller/ControlledGrid.h"
#include "controller/FormInput.h"
#include "gridrules/GridRows.h"

#include <QTableView>

#include <functional>
#include <utility>

namespace tervane {

// A text grid with a fixed header row and a contiguous selection of whole
// rows. Rows are addressed as on screen: row 0 is the header, rows 1 and up
// the data. GridRows holds the selection, the focus and the top row; the
// view draws them and never reads its own selection back. The grid turns
// the user's input into signals and leaves what it does to whoever listens.
// Rewriting cells keeps selection and scroll, and draws again only the rows
// in view whose cells changed.
class StringGrid final : public QTableView, public ControlledGrid {
    Q_OBJECT
public:
    static constexpr int kDefaultRowHeight = GridRows::kDefaultRowHeight;
    static constexpr int kGridLineWidth = GridRows::kGridLineWidth;
    static constexpr int kFixedRows = GridRows::kFixedRows;
    static constexpr int kRowPitch = GridRows::kRowPitch;

    explicit StringGrid(QWidget* parent = nullptr);

    int rowCount() const override { return model_->gridRowCount(); }
    void setRowCount(int count) override;
    void setCell(int column, int row, std::string_view text) override { model_->setCell(column, row, text); }
    std::string cell(int column, int row) const override { return model_->cell(column, row); }
    RowSelection selection() const override { return rows_.selection(); }
    GridRows& rows() override { return rows_; }
    void showRows() override;
    bool drawWrittenCells() override;
    bool inColumns(int x) const override;

    int colWidth(int column) const { return columnWidth(column); }

    // The grid has no select-all: one command would then end every process.
    void selectAll() override {}
    // Typed text, from the keyboard or an input method, selects nothing.
    void keyboardSearch(const QString& search) override;

    // A key pressed on the grid, modifier keys alone aside: whoever handles
    // it says what it does, and the grid does that.
    using KeyHandler = std::function<form::KeyAction(form::Key key, form::Modifiers held)>;
    void setKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }

signals:
    // Every mouse press on the grid, header included, and the second press
    // of a double-click; `x` and `y` count from the top-left corner of the
    // header row.
    void mouseDown(tervane::GridButton button, tervane::form::ShiftState shift, int x, int y);
    void leftReleased();
    // The pointer moved to `y` with the left button held.
    void leftDragged(int y);
    // A left double-click anywhere on the grid, after its second press.
    void doubleClicked();
    // The grid's context menu is asked for at `globalPosition`.
    void contextMenuRequested(const QPoint& globalPosition);
    // The rows in view have been drawn as they stand.
    void framePainted();
    // The user turned the wheel over the grid or a scroll bar, or moved the
    // view with a scroll bar, whether anything moved or not.
    void scrolled();
    // The pointer left the rows.
    void pointerLeft();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    QModelIndex indexOfRow(int row) const;
    // The view's rows now number `newCount` (model rows, header aside).
    void showRowCount(int oldCount, int newCount);
    // Asks for model rows firstRow..lastRow to be drawn where they are in view.
    void drawRowsInView(int firstRow, int lastRow);
    // Puts back a selection or current cell that something other than the
    // rows set (an accessibility client).
    void keepViewOnRows();
    bool inViewportColumns(int viewportX) const;
    void moveAlongRow(int columns);
    void keepTopRowWhole();
    void emitPress(QMouseEvent* event, QPoint inGrid, bool doubleClick);
    QPoint clientPosition(const QWidget* from, QPoint position) const;
    QPoint keyboardMenuPosition() const;

    StringGridModel* model_;
    GridRows rows_;
    KeyHandler keyHandler_;
    // The view is being brought in line with the rows: its scrolling then
    // follows them rather than leads them, and its selection is theirs.
    bool showingRows_ = false;
    // Rows on screen have changed since the last frame was drawn.
    bool framePending_ = false;
};

}  // namespace tervane
