#include "StartUp.h"

#include "ErrorBox.h"
#include "TerminationSignals.h"
#include "Unit1.h"
#include "WindowGoneExit.h"

#include <QAction>
#include <QApplication>

#include <exception>

namespace tervane {

namespace {

// A session ending or Ctrl+C in the terminal ends the run as "Exit" does.
void endAsExitDoes() {
    if (Form1 != nullptr) {
        Form1->Exit1->trigger();
    } else {
        QCoreApplication::exit(0);  // the start-up error box
    }
}

}  // namespace

int runMainWindow(const std::function<TForm1*()>& createForm) {
    const TerminationSignals terminationSignals(&endAsExitDoes);
    // A window destroyed from outside ends the run as a signal does.
    const WindowGoneExit windowGoneExit([] { return Form1; }, &endAsExitDoes);
    bool formBuilt = false;
    try {
        Form1 = createForm();
        formBuilt = true;
        Form1->show();
        QApplication::exec();
    } catch (const std::exception& error) {
        if (!formBuilt) {
            Form1 = nullptr;  // the window's constructor had set it
        }
        showErrorBox(QString::fromLocal8Bit(error.what()));
    }
    // The window takes the hide list with it.
    delete Form1;
    Form1 = nullptr;
    return 0;
}

}  // namespace tervane
