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
    announcementPosted_ = false;
    if (changedRows_.empty()) {
        return;
    }
    std::sort(changedRows_.begin(), changedRows_.end());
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
