#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tervane {

// Text cells of a grid with one fixed header row. Grid row 0 is the header
// (the view's horizontal header); grid row r > 0 is model row r - 1. Cells
// keep the bytes written; rewriting a cell with the same bytes costs a
// comparison and announces nothing. The rows whose cells changed are
// announced together, one dataChanged per run of neighbouring rows, when
// announceChanges() is called or else once control returns to the event
// loop. The text shown is made from the bytes when the view asks, for the
// few cells on screen, so thousands of rows carry no second copy of their
// text.
class StringGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 4;

    explicit StringGridModel(QObject* parent = nullptr);

    // Rows including the header; never fewer than two.
    int gridRowCount() const { return static_cast<int>(rows_.size()) + 1; }
    void setGridRowCount(int count);

    std::string cell(int column, int row) const;
    void setCell(int column, int row, std::string_view bytes);
    // Announces the rows changed since the last announcement, now.
    void announceChanges();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text a cell shows for its bytes, read as UTF-8, by the rule both
    // windows follow (monitor/DisplayText.h).
    static QString displayText(std::string_view bytes);

private:
    struct Row {
        std::array<std::string, kColumns> cells;
        // Changed since the last announcement.
        bool changed = false;
    };

    Row header_;
    std::vector<Row> rows_;
    // Model rows changed since the last announcement, in the order written.
    std::vector<int> changedRows_;
    bool announcementPosted_ = false;
};

}  // namespace tervane
