#pragma once

#include <string>
#include <string_view>

namespace tervane {

// Column indices of the process table.
enum ProcessTableColumn : int {
    kColumnId = 0,
    kColumnParent = 1,
    kColumnProgram = 2,
    kColumnThreads = 3,
    kColumnCount = 4,
};

// Selected block of whole rows, both ends inclusive, top <= bottom.
struct RowSelection {
    int top = 1;
    int bottom = 1;
    friend bool operator==(const RowSelection&, const RowSelection&) = default;
};

// The grid operations the process table logic needs. Row 0 is the fixed
// header; rows 1 and up hold one process each.
class ProcessTableGrid {
public:
    virtual ~ProcessTableGrid() = default;
    // Rows, header included.
    virtual int rowCount() const = 0;
    // Grows by appending blank rows or cuts the rows from `count` on;
    // the present value changes nothing.
    virtual void setRowCount(int count) = 0;
    virtual void setCell(int column, int row, std::string_view text) = 0;
    virtual std::string cell(int column, int row) const = 0;
    virtual RowSelection selection() const = 0;
};

}  // namespace tervane
