#include "CellDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace tervane {
namespace {

// Texts kept laid out: more than a screen's worth of cells many times over,
// and few enough to stay small; past it the cache starts again.
constexpr qsizetype kLaidOutTexts = 4096;

}  // namespace

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget* widget = item.widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // The focused cell, one a paint at most, is the style's own to draw
    // whole, focus frame and all.
    if ((item.state & QStyle::State_HasFocus) != 0 || item.text.isEmpty()) {
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        return;
    }
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, widget);

    const bool enabled = (item.state & QStyle::State_Enabled) != 0;
    const bool active = (item.state & QStyle::State_Active) != 0;
    const QPalette::ColorGroup group = !enabled ? QPalette::Disabled : active ? QPalette::Normal : QPalette::Inactive;
    const bool selected = (item.state & QStyle::State_Selected) != 0;
    // Where the style puts an item's text: inside a margin, centred upright.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = item.rect.adjusted(margin, 0, -margin, 0);
    const int top = textRect.top() + (textRect.height() - item.fontMetrics.height()) / 2;

    painter->save();
    painter->setClipRect(textRect, Qt::IntersectClip);
    painter->setFont(item.font);
    painter->setPen(item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawStaticText(textRect.left(), top, laidOut(item.text));
    painter->restore();
}

const QStaticText& CellDelegate::laidOut(const QString& text) const {
    if (const auto found = laidOut_.constFind(text); found != laidOut_.constEnd()) {
        return *found;
    }
    if (laidOut_.size() >= kLaidOutTexts) {
        laidOut_.clear();
    }
    QStaticText staticText(text);
    staticText.setTextFormat(Qt::PlainText);
    return *laidOut_.insert(text, staticText);
}

}  // namespace tervane
