/*
 * Stores the grid's cell bytes and hands them to the view, translating between grid rows and model
 * rows. A write to a data row flags that row and lists it; announceChanges() later sorts the list,
 * clears the flags and emits the signals. A header write skips the list and is signalled at once.
 * Shrinking the grid also trims the list, since its entries index the stored rows.
 */
#include "StringGridModel.h"

#include "monitor/DisplayText.h"

#include <QMetaObject>

#include <algorithm>

namespace tervane {

StringGridModel::StringGridModel(QObject* parent) : QAbstractTableModel(parent), rows_(1) {}

void StringGridModel::setGridRowCount(int count) {
    // The count includes the header, and at least one data row stays: 5 gives four model rows,
    // while 0 or a negative count gives one.
    const int wanted = std::max(count, 2) - 1;
    const int present = static_cast<int>(rows_.size());
    if (wanted > present) {
        beginInsertRows({}, present, wanted - 1);
        rows_.resize(static_cast<std::size_t>(wanted));
        endInsertRows();
    } else if (wanted < present) {
        beginRemoveRows({}, wanted, present - 1);
        rows_.resize(static_cast<std::size_t>(wanted));
        endRemoveRows();
        // announceChanges() indexes the stored rows with these numbers, so those of removed rows
        // must go, or it would reach past the end.
        changedRows_.erase(
            std::remove_if(changedRows_.begin(), changedRows_.end(), [wanted](int row) { return row >= wanted; }),
            changedRows_.end());
    }
}

std::string StringGridModel::cell(int column, int row) const {
    if (column < 0 || column >= kColumns || row < 0 || row >= gridRowCount()) {
        return {};
    }
    const Row& cells = row == 0 ? header_ : rows_[static_cast<std::size_t>(row - 1)];
    return cells.cells[static_cast<std::size_t>(column)];
}

void StringGridModel::setCell(int column, int row, std::string_view bytes) {
    if (column < 0 || column >= kColumns || row < 0 || row >= gridRowCount()) {
        return;
    }
    Row& cells = row == 0 ? header_ : rows_[static_cast<std::size_t>(row - 1)];
    std::string& cell = cells.cells[static_cast<std::size_t>(column)];
    if (cell == bytes) {
        return;
    }
    cell.assign(bytes);
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, column, column);
        return;
    }
    // The flag keeps a row from being listed twice when several of its cells change; a duplicate
    // would break up a run of neighbours.
    if (!cells.changed) {
        cells.changed = true;
        changedRows_.push_back(row - 1);
    }
    // Writes made outside a refresh are announced once the event loop runs.
    if (!announcementPosted_) {
        announcementPosted_ = true;
        QMetaObject::invokeMethod(this, &StringGridModel::announceChanges, Qt::QueuedConnection);
    }
}

void StringGridModel::announceChanges() {
    // A direct call leaves a queued one pending; that one finds the list empty and returns, unless
    // rows changed in between.
    announcementPosted_ = false;
    if (changedRows_.empty()) {
        return;
    }
    std::sort(changedRows_.begin(), changedRows_.end());
    // Rows written as 7, 3, 4 are now 3, 4, 7 and go out as two signals, 3 to 4 and 7 to 7.
    for (std::size_t first = 0; first < changedRows_.size();) {
        std::size_t last = first;
        while (last + 1 < changedRows_.size() && changedRows_[last + 1] == changedRows_[last] + 1) {
            ++last;
        }
        for (std::size_t i = first; i <= last; ++i) {
            rows_[static_cast<std::size_t>(changedRows_[i])].changed = false;
        }
        emit dataChanged(index(changedRows_[first], 0), index(changedRows_[last], kColumns - 1), {Qt::DisplayRole});
        first = last + 1;
    }
    changedRows_.clear();
}

QString StringGridModel::displayText(std::string_view bytes) {
    return QString::fromStdU16String(displayTextFromUtf8(bytes));
}

// Cells have no children, so a valid parent has no rows.
int StringGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int StringGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
        return {};
    }
    return displayText(rows_[static_cast<std::size_t>(index.row())].cells[static_cast<std::size_t>(index.column())]);
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns ||
        (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return displayText(header_.cells[static_cast<std::size_t>(section)]);
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace tervane
