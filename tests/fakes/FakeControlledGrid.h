#pragma once

#include "controller/ControlledGrid.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace tervane::testing {

// A grid with no window: cells, the row rules, and a screen that shows what
// changed only once the test says a frame was drawn.
class FakeControlledGrid final : public ControlledGrid {
public:
    explicit FakeControlledGrid(int visibleRows = 10) : cells_(2) { rows_.setVisibleRows(visibleRows); }

    int rowCount() const override { return rows_.rowCount(); }
    void setRowCount(int count) override {
        count = std::max(count, GridRows::kFixedRows + 1);
        if (count != rowCount()) {
            cells_.resize(static_cast<std::size_t>(count));
            rows_.setRowCount(count);
            changed_ = true;
        }
    }
    void setCell(int column, int row, std::string_view text) override {
        std::string& cell = cells_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
        if (cell != text) {
            cell = text;
            changed_ = true;
        }
    }
    std::string cell(int column, int row) const override {
        return cells_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
    }
    RowSelection selection() const override { return rows_.selection(); }
    GridRows& rows() override { return rows_; }
    void showRows() override { ++rowsShown; }
    // A frame is coming whenever a cell or the row count changed.
    bool drawWrittenCells() override { return !std::exchange(changed_, false); }
    bool inColumns(int x) const override { return x >= 0 && x < kColumnsWidth; }

    // The columns span this many pixels from the left edge.
    static constexpr int kColumnsWidth = 305;

    int rowsShown = 0;

private:
    std::vector<std::array<std::string, kColumnCount>> cells_;
    GridRows rows_;
    bool changed_ = false;
};

}  // namespace tervane::testing
