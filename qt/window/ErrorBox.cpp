/*
 * Builds the error box's text and sends it through a replaceable function pointer, which starts
 * out at a modal message box without a parent.
 */
#include "ErrorBox.h"

#include "controller/FullStopRule.h"

#include <QMessageBox>

namespace tervane {
namespace {

void showCriticalMessageBox(const QString& title, const QString& text) {
    QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
}

ErrorBoxPresenter presentErrorBox = &showCriticalMessageBox;

}  // namespace

QString errorBoxText(const QString& message) {
    // back() needs a character to return, so emptiness is tested first; an empty message comes
    // back unchanged.
    if (!message.isEmpty() && takesFullStop(message.back().unicode())) {
        return message + QLatin1Char('.');
    }
    return message;
}

void showErrorBox(const QString& message) { presentErrorBox(QStringLiteral("Tervane"), errorBoxText(message)); }

ErrorBoxPresenter setErrorBoxPresenter(ErrorBoxPresenter presenter) {
    ErrorBoxPresenter previous = presentErrorBox;
    presentErrorBox = presenter;
    return previous;
}

}  // namespace tervane
