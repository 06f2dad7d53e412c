#pragma once

#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace tervane {

// Draws the grid's cells as the style draws an item view's items, but lays
// out and shapes each text once: a repaint of rows whose text comes again
// (the same IDs, names and counts, moved or not) draws glyphs already laid
// out. Text is plain text, never markup, and is cut at the cell's edge.
class CellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const QStaticText& laidOut(const QString& text) const;

    mutable QHash<QString, QStaticText> laidOut_;
};

}  // namespace tervane
