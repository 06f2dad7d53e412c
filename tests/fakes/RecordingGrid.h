/*
 * Stores a table's cells in memory for a test, which sets the selection itself and then reads back
 * the cells, the row-count changes and the number of writes.
 */
#pragma once

#include "monitor/ProcessTableGrid.h"

#include <array>
#include <string>
#include <vector>

namespace tervane::testing {

// A grid that keeps cells and row count and records every row-count change.
class RecordingGrid final : public ProcessTableGrid {
public:
    using Row = std::array<std::string, kColumnCount>;

    RecordingGrid() : rows_(2) {}

    int rowCount() const override { return static_cast<int>(rows_.size()); }
    // The starting size and a call with the current count leave no record, so an empty list means
    // the size never changed.
    void setRowCount(int count) override {
        if (count != rowCount()) {
            rowCountChanges.push_back(count);
            rows_.resize(static_cast<std::size_t>(count));
        }
    }
    // Writes of unchanged text are counted too. A row or column out of range throws from at().
    void setCell(int column, int row, std::string_view text) override {
        ++cellWrites;
        rows_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column)) = text;
    }
    std::string cell(int column, int row) const override {
        return rows_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
    }
    RowSelection selection() const override { return selected; }

    // Rows 1 and up.
    std::vector<Row> dataRows() const { return {rows_.begin() + 1, rows_.end()}; }

    RowSelection selected{1, 1};
    std::vector<int> rowCountChanges;
    int cellWrites = 0;

private:
    std::vector<Row> rows_;
};

}  // namespace tervane::testing
