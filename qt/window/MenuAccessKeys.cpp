/*
 * Marks access keys by putting '&' into the captions, working down the menu and skipping
 * separators.
 */
#include "MenuAccessKeys.h"

#include <QAction>
#include <QMenu>
#include <QSet>

namespace tervane {

void assignAccessKeys(QMenu& menu) {
    QSet<QChar> used;
    for (QAction* item : menu.actions()) {
        if (item->isSeparator()) {
            continue;
        }
        QString caption = item->text();
        for (qsizetype i = 0; i < caption.size(); ++i) {
            // Keys are compared in lower case: once "Open" has taken O, "Options" becomes
            // "O&ptions".
            const QChar key = caption[i].toLower();
            if (key.isLetterOrNumber() && !used.contains(key)) {
                used.insert(key);
                caption.insert(i, QLatin1Char('&'));
                item->setText(caption);
                break;
            }
        }
    }
}

}  // namespace tervane
