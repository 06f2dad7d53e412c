/*
 * Ends real child processes through the window and checks how each one died. A test starts its
 * children, lists them in a ChildrenForm, ticks so that they appear as rows, selects by clicking
 * and then gives the command by action, handler or double-click. The window's guard counts the
 * terminations and records the pids signalled and the requests refused. Before each command the
 * selection is checked to name only the test's own children.
 */
#include "ChildrenForm.h"
#include "OwnPidNamespace.h"

#include "controller/FormDescription.h"
#include "qt/window/TervaneApplication.h"

#include <QAction>
#include <QHeaderView>
#include <QtTest>

#include <algorithm>
#include <vector>

using tervane::testing::ChildProcess;
using tervane::testing::ChildrenForm;

namespace {

// What a real double-click delivers: press, release, double-click, release.
void doubleClick(QWidget* widget, QPoint at) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    // QtTest's double-click on a widget sends only the second press, so the release has to follow
    // by hand.
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

}  // namespace

// Each test declares its children before the window that is given their addresses, so the window
// is destroyed first.
class TerminateTest : public QObject {
    Q_OBJECT
private slots:
    void terminateSelectedEndsEverySelectedChild() {
        ChildProcess a = ChildProcess::idle();
        ChildProcess b = ChildProcess::idle();
        ChildProcess c = ChildProcess::idle();
        ChildrenForm window({&a, &b, &c});
        window.test->tick();
        QCOMPARE(window.test->grid().rowCount(), 4);

        window.test->clickRow(1);
        window.test->clickRow(3, Qt::ShiftModifier);
        QCOMPARE(window.test->grid().selection(), (tervane::RowSelection{1, 3}));
        // This must stand before the command: a failing QVERIFY leaves the function, so nothing is
        // ended when the selection names any other process.
        QVERIFY(window.selectionNamesOnly({&a, &b, &c}));
        window.test->form->Terminate1->trigger();

        QVERIFY(a.killedBySigkill());
        QVERIFY(b.killedBySigkill());
        QVERIFY(c.killedBySigkill());
        QCOMPARE(window.guard->terminations, 3);
        QVERIFY(window.guard->refused.empty());
    }

    void anEndedProcessIsSkippedAndTheLiveChildEnded() {
        // It has exited but is not yet reaped, so its pid still exists and can be listed.
        ChildProcess ended = ChildProcess::exitedZombie();
        ChildProcess live = ChildProcess::idle();
        // A signal to a zombie changes nothing that can be seen: the control
        // records whom it signalled.
        const std::vector<std::uint32_t> liveOnly{static_cast<std::uint32_t>(live.pid())};
        ChildrenForm window({&ended, &live});
        window.test->tick();
        tervane::StringGrid& grid = window.test->grid();
        const int endedRow = window.rowOf(ended);
        const int liveRow = window.rowOf(live);
        QVERIFY(endedRow > 0 && liveRow > 0);
        // Which child comes first in the grid is not assumed: the click takes the upper row and
        // the Shift-click the lower, whichever child stands there.
        window.test->clickRow(std::min(endedRow, liveRow));
        window.test->clickRow(std::max(endedRow, liveRow), Qt::ShiftModifier);
        QCOMPARE(grid.selection(), (tervane::RowSelection{1, 2}));
        QVERIFY(window.selectionNamesOnly({&ended, &live}));

        window.test->form->sgProcsDblClick(window.test->form->Terminate1);

        QVERIFY(live.killedBySigkill());
        QCOMPARE(window.guard->signalled, liveOnly);
        // Reaped only after the command, since reaping frees the pid. A normal exit with status 0
        // shows that the child had ended by itself.
        const int endedStatus = ended.reap();
        QVERIFY(WIFEXITED(endedStatus) && WEXITSTATUS(endedStatus) == 0);
        QVERIFY(window.guard->refused.empty());
    }

    // A double-click is a command only when its first press lands on a
    // row's cells: elsewhere on the grid it ends nothing.
    void aDoubleClickActsOnlyOnTheRows_data() {
        QTest::addColumn<QString>("where");
        // The grid row whose process must end, or 0 when both must live on.
        QTest::addColumn<int>("endedRow");
        QTest::addRow("header row") << "header" << 0;
        QTest::addRow("column border in the header") << "border" << 0;
        QTest::addRow("empty area below the last row") << "below" << 0;
        QTest::addRow("right of the last column") << "right" << 0;
        QTest::addRow("second data row, which the first click selects") << "row2" << 2;
    }
    void aDoubleClickActsOnlyOnTheRows() {
        QFETCH(QString, where);
        QFETCH(int, endedRow);
        ChildProcess first = ChildProcess::idle();
        ChildProcess second = ChildProcess::idle();
        ChildrenForm window({&first, &second});
        window.test->tick();
        tervane::StringGrid& grid = window.test->grid();
        QCOMPARE(grid.rowCount(), 3);
        // Time to see the rows before the double-click.
        QTest::qWait(tervane::form::kRowSteadyBeforeDoubleClickMs);
        // Row 1 is selected first, so that a double-click wrongly taken as a command would have a
        // process to end.
        window.test->clickRow(1);

        QWidget* header = grid.horizontalHeader()->viewport();
        QWidget* rows = grid.viewport();
        const QRect secondRow = grid.visualRect(grid.model()->index(1, 0));
        QVERIFY(window.selectionNamesOnly({&first, &second}));
        if (where == "header") {
            doubleClick(header, QPoint(100, 9));
        } else if (where == "border") {
            // The last pixel of the first column, on the border that resizes it.
            doubleClick(header, QPoint(grid.colWidth(0) - 1, 9));
        } else if (where == "below") {
            doubleClick(rows, QPoint(40, secondRow.bottom() + 30));
        } else if (where == "right") {
            // Just past the fourth and last column, at the height of the first data row: level
            // with a row, but on none of its cells.
            doubleClick(rows, QPoint(grid.columnViewportPosition(3) + grid.colWidth(3) + 3, 5));
        } else {
            doubleClick(rows, secondRow.center());
        }

        if (endedRow == 0) {
            QVERIFY(first.alive());
            QVERIFY(second.alive());
            QCOMPARE(window.guard->terminations, 0);
        } else {
            QVERIFY(second.killedBySigkill());
            QVERIFY(first.alive());
            // One double-click gives one termination, and row 1, selected earlier, is spared.
            QCOMPARE(window.guard->terminations, 1);
        }
        QCOMPARE(grid.colWidth(0), 62);  // a border double-click does not fit the column
    }
};

// In a pid namespace of its own where it can have one, so that no pid the
// tests name can belong to anyone else.
int main(int argc, char** argv) {
    // The application object is made inside the lambda, so none exists yet when
    // runInOwnPidNamespace is called.
    const auto run = [&] {
        tervane::TervaneApplication application(argc, argv);
        TerminateTest test;
        return QTest::qExec(&test, argc, argv);
    };
    const int outcome = tervane::testing::runInOwnPidNamespace(true, run);
    // Where no namespace can be had, the tests run in the current one. Otherwise the outcome is
    // the exit code.
    return outcome == tervane::testing::kCannotSetUp ? run() : outcome;
}
#include "TerminateTest.moc"
