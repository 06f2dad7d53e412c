/*
 * Records the process behind each grid row in a vector that only grows, with count_ marking how
 * much of it is in use.
 */
#include "ListedProcesses.h"

#include <algorithm>

namespace tervane {

void ListedProcesses::setRow(int row, const ProcessIdentity& process, std::string_view name) {
    if (row < 1) {
        return;
    }
    const auto index = static_cast<std::size_t>(row - 1);
    if (rows_.size() <= index) {
        rows_.resize(index + 1);
    }
    // Rows skipped over may hold processes from before a cut: with count_ at 2, setting row 5
    // first marks rows 3 and 4 as listing none.
    for (; count_ < index; ++count_) {
        rows_[count_].listed = false;
    }
    count_ = std::max(count_, index + 1);
    Row& written = rows_[index];
    written.shown.process = process;
    written.shown.name.assign(name);
    written.listed = true;
}

void ListedProcesses::forgetRow(int row) {
    if (row >= 1 && static_cast<std::size_t>(row - 1) < count_) {
        rows_[static_cast<std::size_t>(row - 1)].listed = false;
    }
}

void ListedProcesses::cut(int rowCount) {
    // Only lowers count_: a rowCount of 4 keeps at most three rows, and 1 or less keeps none.
    count_ = std::min(count_, rowCount > 1 ? static_cast<std::size_t>(rowCount - 1) : 0);
}

const ListedProcess* ListedProcesses::atRow(int row) const {
    if (row < 1 || static_cast<std::size_t>(row - 1) >= count_) {
        return nullptr;
    }
    const Row& listed = rows_[static_cast<std::size_t>(row - 1)];
    return listed.listed ? &listed.shown : nullptr;
}

}  // namespace tervane
