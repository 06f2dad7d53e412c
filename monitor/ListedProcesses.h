#pragma once

#include "ProcessIdentity.h"

#include <optional>
#include <vector>

namespace tervane {

// Which process each data row of the table shows, as the last refresh wrote
// it. Rows are numbered as in the grid: row 1 is the first data row. The
// blank row, and a row the refresh began but did not finish, list none.
class ListedProcesses {
public:
    // Row `row` (1 and up) shows `process`; rows before it that were never
    // written list none.
    void setRow(int row, const ProcessIdentity& process);
    // Row `row` lists no process until setRow() names one.
    void forgetRow(int row);
    // Keeps rows 1 to `rowCount` - 1, the data rows of a grid of that many rows.
    void cut(int rowCount);
    std::optional<ProcessIdentity> atRow(int row) const;

private:
    std::vector<std::optional<ProcessIdentity>> rows_;
};

}  // namespace tervane
