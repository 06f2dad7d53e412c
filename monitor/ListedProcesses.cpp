#include "ListedProcesses.h"

namespace tervane {

void ListedProcesses::setRow(int row, const ProcessIdentity& process) {
    if (row < 1) {
        return;
    }
    const auto index = static_cast<std::size_t>(row - 1);
    if (rows_.size() <= index) {
        rows_.resize(index + 1);
    }
    rows_[index] = process;
}

void ListedProcesses::forgetRow(int row) {
    if (row >= 1 && static_cast<std::size_t>(row - 1) < rows_.size()) {
        rows_[static_cast<std::size_t>(row - 1)].reset();
    }
}

void ListedProcesses::cut(int rowCount) {
    const std::size_t kept = rowCount > 1 ? static_cast<std::size_t>(rowCount - 1) : 0;
    if (rows_.size() > kept) {
        rows_.resize(kept);
    }
}

std::optional<ProcessIdentity> ListedProcesses::atRow(int row) const {
    if (row < 1 || static_cast<std::size_t>(row - 1) >= rows_.size()) {
        return std::nullopt;
    }
    return rows_[static_cast<std::size_t>(row - 1)];
}

}  // namespace tervane
