#pragma once

#include <QString>

namespace tervane {

// The message as the error box shows it: a full stop is added when the
// last character sorts after '.'.
QString errorBoxText(const QString& message);

// Shows `message` in the application's standard error box: title
// "Tervane", a stop icon and one OK button.
void showErrorBox(const QString& message);

// Where showErrorBox() sends its box; tests swap in a recorder so no modal
// box blocks them. Returns the presenter that was in place.
using ErrorBoxPresenter = void (*)(const QString& title, const QString& text);
ErrorBoxPresenter setErrorBoxPresenter(ErrorBoxPresenter presenter);

}  // namespace tervane
