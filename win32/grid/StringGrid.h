#pragma once

#include "controller/ControlledGrid.h"
#include "controller/FormInput.h"
#include "gridrules/GridRows.h"
#include "win32/base/BaseWindow.h"
#include "win32/base/DpiScale.h"

#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tervane::win32 {

class GridAccessible;

// The string grid of the native window: a control of its own that draws
// the cells and GridRows, which holds the rules, and hands the user's mouse
// and keys to whoever listens. Rows are 18 units plus a 1 unit line; the
// header row never scrolls. Every length and every position it hands on is
// in units, pixels at 96 dpi (DpiScale): it meets the screen's pixels only
// where it draws and where input arrives. Outside programs (screen readers,
// tests) read the cells with the list view's messages, item i being data
// row i + 1, and screen readers read them as a table through Active
// Accessibility (GridAccessible), which is told of every change of the
// focus, the selection and the rows.
class StringGrid final : public ControlledGrid, public BaseWindow {
public:
    using Row = std::array<std::string, kColumnCount>;

    // `font` is drawn at `scale`; the caller keeps both alive.
    StringGrid(HWND parent, HFONT font, DpiScale scale);
    ~StringGrid() override;

    int rowCount() const override { return rows_.rowCount(); }
    void setRowCount(int count) override;
    void setCell(int column, int row, std::string_view text) override;
    std::string cell(int column, int row) const override;
    RowSelection selection() const override { return rows_.selection(); }
    GridRows& rows() override { return rows_; }
    // Brings the scroll bars in line with the rows and columns, and redraws.
    void showRows() override;
    bool drawWrittenCells() override;
    bool inColumns(int x) const override;

    int columnWidth(int column) const { return widths_[static_cast<std::size_t>(column)]; }
    void setColumnWidth(int column, int width);
    // The screen's DPI changed: the layout is drawn at `scale`, with `font`.
    void setScale(DpiScale scale, HFONT font);
    DpiScale scale() const { return scale_; }

    // Every press of a button on the rows or the header, and the second
    // press of a double-click, in units from the client area's top-left
    // corner; then, for a left double-click, the double-click.
    std::function<void(GridButton button, form::ShiftState shift, int x, int y)> onMouseDown;
    std::function<void()> onDoubleClick;
    // A press on the grid's scroll bars or border.
    std::function<void()> onPressElsewhere;
    // The left button's drag and release after a press on the grid.
    std::function<void(int y)> onLeftDrag;
    std::function<void()> onLeftRelease;
    // A key pressed on the grid, modifier keys alone aside: the handler says
    // what it does, and the grid does that.
    std::function<form::KeyAction(form::Key key, form::Modifiers held)> onKey;
    // A context-menu request, at the pointer or, from the keyboard, at the
    // top-left corner of the client area (screen pixels).
    std::function<void(POINT at)> onContextMenu;
    // The rows in view have been drawn as they stand.
    std::function<void()> onFrameDrawn;
    // The user turned the wheel over the grid or worked a scroll bar,
    // whether anything moved or not.
    std::function<void()> onScroll;
    // The pointer left the rows.
    std::function<void()> onPointerLeave;
    // The keyboard focus went to another window.
    std::function<void()> onFocusLost;

private:
    friend class GridAccessible;

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool answerListViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) const;
    void paint(HDC target, const RECT& client) const;
    void press(GridButton button, WPARAM keys, LPARAM at, bool doubleClick = false);
    void keyDown(WPARAM key);
    void contextMenu(POINT at);
    void scrollVertically(WORD request);
    void scrollHorizontally(WORD request);
    // The position of a mouse message, in units.
    POINT unitsAt(LPARAM at) const;
    int columnBorderAt(POINT at) const;
    int totalWidth() const;
    // Tells accessibility clients what changed since the last call.
    void announceRows();

    HFONT font_ = nullptr;
    DpiScale scale_;
    GridRows rows_;
    std::vector<Row> cells_;
    // The grid's own default width until the form sets its columns'.
    std::array<int, kColumnCount> widths_{64, 64, 64, 64};
    int scrollX_ = 0;
    int sizingColumn_ = -1;
    // Cells changed since drawWrittenCells() last asked for them to be drawn.
    bool cellsChanged_ = false;
    // Windows tells when the pointer leaves the client area.
    bool leaveTracked_ = false;
    // Created at a client's first request; a client may hold it longer.
    GridAccessible* accessible_ = nullptr;
    // What accessibility clients were last told of.
    int announcedRowCount_ = 0;
    RowSelection announcedSelection_;
    int announcedFocus_ = 0;
    bool focusedRowRenamed_ = false;
};

}  // namespace tervane::win32
