#pragma once

#include "qt/window/Unit1.h"
#include "tests/fakes/ListedSnapshotSource.h"
#include "tests/fakes/RecordingProcessControl.h"

#include <QTest>
#include <QTimer>

#include <memory>
#include <thread>

namespace tervane {
// How QCOMPARE prints a selection.
inline char* toString(const RowSelection& selection) {
    return QTest::toString(QStringLiteral("rows %1..%2").arg(selection.top).arg(selection.bottom));
}
}  // namespace tervane

namespace tervane::testing {

// A main window over a listed snapshot and a recording control, shown on
// the offscreen platform.
class TestForm {
public:
    TestForm() : TestForm(std::make_unique<ListedSnapshotSource>(), std::make_unique<RecordingProcessControl>()) {}

    TestForm(std::unique_ptr<ProcessSnapshotSource> source, std::unique_ptr<ProcessControl> control) {
        listed = dynamic_cast<ListedSnapshotSource*>(source.get());
        recording = dynamic_cast<RecordingProcessControl*>(control.get());
        form = std::make_unique<TForm1>(nullptr,
                                        PlatformBackends{std::move(source), std::move(control), kLinuxTaskNameRule});
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) {
            qWarning("the test window was not exposed");
        }
    }

    // Lists processes named by number: pid n, parent 1, name "procN",
    // started at tick n.
    void listNumbered(int count, int firstPid = 100) {
        std::vector<ProcessEntry>& entries = source().entries;
        entries.clear();
        for (int i = 0; i < count; ++i) {
            const auto pid = static_cast<std::uint32_t>(firstPid + i);
            entries.push_back({pid, 1, 1, "proc" + std::to_string(pid), pid});
        }
    }

    // The listed source, for the test to change. The reader's thread walks
    // it during a read, and the timer may have started one while the event
    // loop ran: that read is applied first. No other starts before the test
    // next runs the event loop or ticks, so the change races with nothing.
    ListedSnapshotSource& source() {
        waitForRead(*form);
        return *listed;
    }

    // A left click on data row `row`, as the user selects it.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
        const QModelIndex index = grid().model()->index(row - 1, 0);
        grid().scrollTo(index);
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, modifiers, grid().visualRect(index).center());
    }

    // One tick of the refresh, as the timer would run it, and its read
    // applied once the reader hands it over.
    void tick() {
        // A read the timer started is applied first, so this one is the test's.
        waitForRead(*form);
        form->Timer1Timer(form->Timer1);
        waitForRead(*form);
        QCoreApplication::processEvents();
    }

    // One tick whose read is applied without the event loop running, so
    // nothing is drawn yet.
    void tickNotDrawn() {
        waitForRead(*form);
        form->Timer1Timer(form->Timer1);
        while (form->controller().readInFlight()) {
            form->applyRead();
            std::this_thread::yield();
        }
    }

    // Runs the event loop until the read in flight, if any, is applied.
    static void waitForRead(const TForm1& window) {
        while (window.controller().readInFlight()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    StringGrid& grid() { return *form->sgProcs; }

    std::unique_ptr<TForm1> form;
    RecordingProcessControl* recording = nullptr;

private:
    // Reached through source() only.
    ListedSnapshotSource* listed = nullptr;
};

}  // namespace tervane::testing
