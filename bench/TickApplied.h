#pragma once

#include "qt/window/Unit1.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace tervane::bench {

// Runs Qt's queue until the read in flight, if any, has been applied.
inline void waitForRead(const TForm1& form) {
    while (form.controller().readInFlight()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// One tick as the timer runs it: the read started, waited for and applied
// through the queued call, then the paint it leads to. A read still in
// flight is applied first, so the tick is never skipped.
inline void tickApplied(TForm1& form) {
    waitForRead(form);
    form.Timer1Timer(form.Timer1);
    waitForRead(form);
    QCoreApplication::processEvents();
    form.sgProcs->viewport()->repaint();
}

}  // namespace tervane::bench
