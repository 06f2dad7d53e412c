/*
 * Creates the main window, runs the event loop, then frees the window and the hide list, also
 * after an exception.
 */
#include "StartUp.h"

#include "ErrorBox.h"
#include "Unit1.h"

#include <QApplication>

#include <exception>

namespace tervane {

int runMainWindow(const std::function<TForm1*()>& createForm) {
    bool formBuilt = false;
    try {
        Form1 = createForm();
        formBuilt = true;
        Form1->show();
        QApplication::exec();
    } catch (const std::exception& error) {
        // A throwing constructor has already had its memory released, so the delete below must see
        // null.
        if (!formBuilt) {
            Form1 = nullptr;  // the window's constructor had set it
        }
        showErrorBox(QString::fromLocal8Bit(error.what()));
    }
    delete Form1;
    Form1 = nullptr;
    HideList.reset();
    return 0;
}

}  // namespace tervane
