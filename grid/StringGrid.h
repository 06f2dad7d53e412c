#pragma once

#include "StringGridModel.h"
#include "monitor/ProcessTableGrid.h"

#include <QTableView>

namespace tervane {

// A text grid with a fixed header row and a contiguous selection of whole
// rows. Rows are addressed as on screen: row 0 is the header, rows 1 and up
// the data. A change of the row count reduces a block selection to the
// focused row, moves the focus to the last row if its row went, and scrolls
// the focused row into view; rewriting cells keeps selection and scroll.
class StringGrid final : public QTableView, public ProcessTableGrid {
    Q_OBJECT
public:
    static constexpr int kDefaultRowHeight = 18;
    static constexpr int kGridLineWidth = 1;
    static constexpr int kFixedRows = 1;
    static constexpr int kRowPitch = kDefaultRowHeight + kGridLineWidth;

    explicit StringGrid(QWidget* parent = nullptr);

    int rowCount() const override { return model_->gridRowCount(); }
    void setRowCount(int count) override;
    void setCell(int column, int row, std::string_view text) override { model_->setCell(column, row, text); }
    std::string cell(int column, int row) const override { return model_->cell(column, row); }
    RowSelection selection() const override;

    // The focused row.
    int row() const;
    // Focuses `row` and makes it the whole selection and the anchor of a
    // later Shift extension; scrolls it fully into view.
    void setRow(int row);
    // Selects rows top..bottom with the focus on `bottom`.
    void selectRows(int top, int bottom);
    // The first data row shown directly below the header.
    int topRow() const;
    void setTopRow(int row);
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
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct SelectionState {
        RowSelection rows;
        int focused;
        friend bool operator==(const SelectionState&, const SelectionState&) = default;
    };
    SelectionState selectionState() const { return {selection(), row()}; }
    void emitChosenIfChanged(const SelectionState& before);

    QModelIndex indexOfRow(int row) const;
    void keepTopRowWhole();
    void emitPress(QMouseEvent* event, QPoint inGrid);
    QPoint clientPosition(const QWidget* from, QPoint position) const;
    QPoint keyboardMenuPosition() const;

    StringGridModel* model_;
};

}  // namespace tervane
