#pragma once

#include "ProcessIdentity.h"

#include <string>
#include <string_view>
#include <vector>

namespace tervane {

// A process as one row of the table shows it.
struct ListedProcess {
    ProcessIdentity process;
    // The executable name in the row's "Program" cell.
    std::string name;
    friend bool operator==(const ListedProcess&, const ListedProcess&) = default;
};

// Which process each data row of the table shows, as the last refresh wrote
// it. Rows are numbered as in the grid: row 1 is the first data row. The
// blank row, and a row the refresh began but did not finish, list none.
// Rows keep the storage of their names also when cut, so a refresh that
// lists the same processes again, or as many new ones, allocates nothing.
class ListedProcesses {
public:
    // Row `row` (1 and up) shows `process` under `name`; rows before it that
    // were never written list none.
    void setRow(int row, const ProcessIdentity& process, std::string_view name);
    // Row `row` lists no process until setRow() names one.
    void forgetRow(int row);
    // Keeps rows 1 to `rowCount` - 1, the data rows of a grid of that many rows.
    void cut(int rowCount);
    // The process of row `row`, or null when the row lists none.
    const ListedProcess* atRow(int row) const;

private:
    struct Row {
        bool listed = false;
        ListedProcess shown;
    };
    // Rows 1 to count_ are the table's; the ones after them wait for reuse.
    std::vector<Row> rows_;
    std::size_t count_ = 0;
};

}  // namespace tervane
