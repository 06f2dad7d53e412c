#pragma once

#include "gridrules/GridRows.h"
#include "monitor/ProcessTableGrid.h"

#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tervane::win32 {

// The string grid of the native window: a control of its own that draws
// the cells and feeds mouse and keys to GridRows, which holds the rules.
// Rows are 18 px plus a 1 px line; the header row never scrolls. Outside
// programs (screen readers, tests) read the cells with the list view's
// messages, item i being data row i + 1.
class StringGrid final : public ProcessTableGrid {
public:
    using Row = std::array<std::string, kColumnCount>;

    StringGrid(HWND parent, HFONT font);
    ~StringGrid() override;
    StringGrid(const StringGrid&) = delete;
    StringGrid& operator=(const StringGrid&) = delete;

    HWND handle() const { return window_; }

    int rowCount() const override { return rows_.rowCount(); }
    void setRowCount(int count) override;
    void setCell(int column, int row, std::string_view text) override;
    std::string cell(int column, int row) const override;
    RowSelection selection() const override { return rows_.selection(); }

    int row() const { return rows_.focusedRow(); }
    // Makes `row` the one selected row, scrolled into view.
    void setRow(int row);
    void selectRows(int top, int bottom);
    int topRow() const { return rows_.topRow(); }
    void setTopRow(int row);
    // A right press at `y`, with the grid's row rules.
    void rightPress(int y);
    int columnWidth(int column) const { return widths_[static_cast<std::size_t>(column)]; }
    void setColumnWidth(int column, int width);

    // The press of any button, in client pixels; then, for a left double
    // click, the double click.
    std::function<void(GridButton button, bool shift, int x, int y)> onMouseDown;
    std::function<void()> onDoubleClick;
    // The user has set the selection (mouse or keys), not the program.
    std::function<void()> onUserSelect;
    // A context-menu request, at the pointer or, from the keyboard, at the
    // top-left corner of the client area (screen pixels).
    std::function<void(POINT at)> onContextMenu;

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool answerListViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) const;
    void paint(HDC target, const RECT& client) const;
    // `selects`: the press may move the selection; the second click of a
    // double click may not.
    void press(GridButton button, WPARAM keys, LPARAM at, bool selects = true);
    void keyDown(WPARAM key);
    void scrollVertically(WORD request);
    void scrollHorizontally(WORD request);
    int columnBorderAt(int x, int y) const;
    int totalWidth() const;
    void viewChanged();
    void userSelected();

    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    GridRows rows_;
    std::vector<Row> cells_;
    std::array<int, kColumnCount> widths_{62, 59, 133, 51};
    int scrollX_ = 0;
    int sizingColumn_ = -1;
    bool draggingRows_ = false;
};

}  // namespace tervane::win32
