/*
 * Stores the grid's cells as raw bytes and gives a Qt view cleaned display text made on request.
 * Callers count the header as row 0, but Qt sees only data rows, so grid row n is model row n - 1
 * and the header is kept apart. Changes made by setCell widen one pending row range, which a
 * queued announceChangedRows reports in a single dataChanged. A new row count is announced at once
 * and trims that range.
 */
#include "StringGridModel.h"

#include <QMetaObject>
#include <QStringDecoder>

#include <algorithm>

namespace tervane {
namespace {

// Characters that draw nothing of their own or break the row: control
// characters, format characters (bidirectional marks, embeddings, overrides
// and isolates reorder the text after them, "\u202Edhss" drawn as "sshd";
// zero-width spaces and joiners vanish, "ss\u200Bhd" drawn as "sshd"), and
// the line and paragraph separators, which break a line as '\n' would.
bool drawsAsReplacement(char32_t codePoint) {
    switch (QChar::category(codePoint)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

}  // namespace

StringGridModel::StringGridModel(QObject* parent) : QAbstractTableModel(parent), rows_(1) {}

void StringGridModel::setGridRowCount(int count) {
    // The header counts as a row, so a count of 2 or less, zero and negatives included, leaves one
    // data row; a count of 10 gives 9.
    const int wanted = std::max(count, 2) - 1;
    const int present = static_cast<int>(rows_.size());
    if (wanted > present) {
        // Qt's row ranges are inclusive: growing from 3 to 5 data rows announces 3 to 4. The
        // resize must stay between the begin and end calls, or views would see a size they were
        // not told of.
        beginInsertRows({}, present, wanted - 1);
        rows_.resize(static_cast<std::size_t>(wanted));
        endInsertRows();
    } else if (wanted < present) {
        beginRemoveRows({}, wanted, present - 1);
        rows_.resize(static_cast<std::size_t>(wanted));
        endRemoveRows();
        // Pending changes may lie in the rows just cut. With 3 to 7 pending, 5 rows left trims the
        // range to 3 to 4; 3 rows left puts the last at 2, below the first, so nothing stays
        // pending.
        lastChangedRow_ = std::min(lastChangedRow_, wanted - 1);
        if (lastChangedRow_ < firstChangedRow_) {
            firstChangedRow_ = lastChangedRow_ = -1;
        }
    }
}

std::string StringGridModel::cell(int column, int row) const {
    if (column < 0 || column >= kColumns || row < 0 || row >= gridRowCount()) {
        return {};
    }
    const Row& cells = row == 0 ? header_ : rows_[static_cast<std::size_t>(row - 1)];
    return cells[static_cast<std::size_t>(column)].bytes;
}

void StringGridModel::setCell(int column, int row, std::string_view bytes) {
    if (column < 0 || column >= kColumns || row < 0 || row >= gridRowCount()) {
        return;
    }
    if (row == 0) {
        if (writeCell(header_[static_cast<std::size_t>(column)], bytes)) {
            emit headerDataChanged(Qt::Horizontal, column, column);
        }
        return;
    }
    const int modelRow = row - 1;
    if (!writeCell(rows_[static_cast<std::size_t>(modelRow)][static_cast<std::size_t>(column)], bytes)) {
        return;
    }
    // -1 means no range yet. Changes in rows 2 and 9 become 2 to 9, with the unchanged rows
    // between included.
    firstChangedRow_ = firstChangedRow_ < 0 ? modelRow : std::min(firstChangedRow_, modelRow);
    lastChangedRow_ = std::max(lastChangedRow_, modelRow);
    if (!announcementPending_) {
        announcementPending_ = true;
        QMetaObject::invokeMethod(this, &StringGridModel::announceChangedRows, Qt::QueuedConnection);
    }
}

bool StringGridModel::writeCell(Cell& cell, std::string_view bytes) {
    if (cell.bytes == bytes) {
        return false;
    }
    cell.bytes.assign(bytes);
    return true;
}

void StringGridModel::announceChangedRows() {
    // Flag and range are both reset before the signal, so a setCell made by a receiver starts a
    // new range and queues its own call.
    announcementPending_ = false;
    if (firstChangedRow_ < 0) {
        return;
    }
    const QModelIndex topLeft = index(firstChangedRow_, 0);
    const QModelIndex bottomRight = index(lastChangedRow_, kColumns - 1);
    firstChangedRow_ = lastChangedRow_ = -1;
    emit dataChanged(topLeft, bottomRight, {Qt::DisplayRole});
}

QString StringGridModel::displayText(std::string_view bytes) {
    // The kernel's bytes as UTF-8: a character cut short at the end shows as
    // U+FFFD, and a byte order mark at the start is kept as any other
    // character is, not dropped: "\uFEFFsshd" is not sshd.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        const bool pair = QChar::isHighSurrogate(codePoint) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (pair) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
        }
        // A replaced surrogate pair shrinks from two units to one, so the loop's own step passes
        // it; a kept pair needs an extra step over its low half.
        if (drawsAsReplacement(codePoint)) {
            text.replace(i, pair ? 2 : 1, QChar::ReplacementCharacter);
        } else if (pair) {
            ++i;
        }
    }
    return text;
}

int StringGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int StringGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
        return {};
    }
    return displayText(rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())].bytes);
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns ||
        (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return displayText(header_[static_cast<std::size_t>(section)].bytes);
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const {
    // Without the editable flag, a view opens no editor on a cell.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace tervane
