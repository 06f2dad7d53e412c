#pragma once

#include "StringGridModel.h"
#include "gridrules/GridRows.h"
#include "monitor/ProcessTableGrid.h"

#include <QTableView>

namespace tervane {

// A text grid with a fixed header row and a contiguous selection of whole
// rows. Rows are addressed as on screen: row 0 is the header, rows 1 and up
// the data. The row rules (selection, top row, row count, keys, presses) are
// GridRows'; the view draws them and turns input into them. Rewriting cells
// keeps selection and scroll.
class StringGrid final : public QTableView, public ProcessTableGrid {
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

    // The focused row.
    int row() const { return rows_.focusedRow(); }
    // Focuses `row` and makes it the whole selection and the anchor of a
    // later Shift extension; scrolls it fully into view.
    void setRow(int row);
    // Selects rows top..bottom with the focus on `bottom`.
    void selectRows(int top, int bottom);
    // The first data row shown directly below the header.
    int topRow() const { return rows_.topRow(); }
    void setTopRow(int row);
    // A right press at `y` from the top of the header row: the row pressed
    // becomes the selection if a single row was selected. Announced as the
    // user's choice when it sets the selection.
    void rightPress(int y);
    int colWidth(int column) const { return columnWidth(column); }

    // The grid has no select-all: one command would then end every process.
    void selectAll() override {}

signals:
    // Every mouse press on the grid, header included; `y` counts from the
    // top edge of the header row.
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    // The user set the selection: a left press on a data row, a drag, or a
    // key that moved or extended it. Changes made by a new row count, or by
    // calls from code, are not the user's.
    void selectionChosen();
    // A left double-click anywhere on the grid.
    void doubleClicked();
    // The grid's context menu is asked for at `globalPosition`.
    void contextMenuRequested(const QPoint& globalPosition);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QModelIndex indexOfRow(int row) const;
    // Shows the rows' selection, focus and top row in the view.
    void showRows();
    void userSelected();
    // Takes over a selection the view changed by itself, for keys the rows
    // have no rule for; true if it changed.
    bool adoptViewSelection();
    bool rowKey(const QKeyEvent& event);
    void keepTopRowWhole();
    void emitPress(QMouseEvent* event, QPoint inGrid);
    QPoint clientPosition(const QWidget* from, QPoint position) const;
    QPoint keyboardMenuPosition() const;

    StringGridModel* model_;
    GridRows rows_;
    // The view is being brought in line with the rows: its scrolling then
    // follows them rather than leads them.
    bool showingRows_ = false;
    // A left press on a data row starts a drag that extends the selection.
    bool draggingRows_ = false;
};

}  // namespace tervane
