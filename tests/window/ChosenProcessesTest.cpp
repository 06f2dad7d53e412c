#include "ChildrenForm.h"
#include "NextPid.h"
#include "OwnPidNamespace.h"

#include "controller/FormDescription.h"
#include "qt/window/TervaneApplication.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QAction>
#include <QInputMethodEvent>
#include <QMenu>
#include <QtTest>

#include <unistd.h>

using tervane::RowSelection;
using tervane::StringGrid;
using tervane::testing::ChildProcess;
using tervane::testing::ChildrenForm;
using tervane::testing::TestForm;

namespace {

QPoint rowCentre(StringGrid& grid, int row) { return grid.visualRect(grid.model()->index(row - 1, 0)).center(); }

// What a real double-click delivers after its first click: a double-click
// event and a release.
void secondClick(QWidget* widget, QPoint at) {
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

void doubleClick(QWidget* widget, QPoint at) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    secondClick(widget, at);
}

// The empty area below the last row.
QPoint belowTheRows(StringGrid& grid) {
    return QPoint(40, grid.visualRect(grid.model()->index(grid.rowCount() - 2, 0)).bottom() + 30);
}

// The processes the user's last act on the selection chose, by pid.
std::vector<std::uint32_t> chosenIds(const TForm1& form) {
    std::vector<std::uint32_t> ids;
    for (const tervane::ProcessIdentity& chosen : form.controller().chosen()) {
        ids.push_back(chosen.processId);
    }
    return ids;
}

// Shift+F10 and "Terminate Selected", as the user gives them from the keyboard.
void terminateByKeys(TestForm& test) {
    QTest::keyClick(&test.grid(), Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY(QTest::qWaitFor([&] { return test.form->PopupMenu1->isVisible(); }, 2000));
    test.form->Terminate1->trigger();
    test.form->PopupMenu1->hide();
}

std::uint32_t idOf(const ChildProcess& child) { return static_cast<std::uint32_t>(child.pid()); }

using Ids = std::vector<std::uint32_t>;

}  // namespace

// The window hands the user's acts to its controller: a command ends the
// processes the user chose and still saw highlighted when giving it, whatever
// the refresh has moved into the highlighted rows since. The real cases run
// on this test's own children, in a pid namespace of its own where it can
// have one.
class ChosenProcessesTest : public QObject {
    Q_OBJECT
private slots:
    void theMenuActsOnTheRowRightClickedAfterARefreshMovedTheRows() {
        ChildProcess above = ChildProcess::idle();
        ChildProcess target = ChildProcess::idle();
        ChildProcess below = ChildProcess::idle();
        const Ids targetOnly{idOf(target)};
        ChildrenForm window({&above, &target, &below});
        window.test->tick();
        StringGrid& grid = window.test->grid();
        QCOMPARE(window.rowOf(target), 2);

        const QPoint inWindow = grid.viewport()->mapTo(window.test->form.get(), rowCentre(grid, 2));
        QTest::mouseClick(window.test->form->windowHandle(), Qt::RightButton, {}, inWindow);
        QVERIFY(QTest::qWaitFor([&] { return window.test->form->PopupMenu1->isVisible(); }, 2000));
        QCOMPARE(grid.selection(), (RowSelection{2, 2}));

        // A process listed above ends; the open menu does not stop the refresh.
        above.end();
        window.test->tick();
        QCOMPARE(grid.selection(), (RowSelection{2, 2}));
        QCOMPARE(window.rowOf(below), 2);

        window.test->form->Terminate1->trigger();
        window.test->form->PopupMenu1->hide();
        QVERIFY(target.killedBySigkill());
        QVERIFY(below.alive());
        QCOMPARE(window.guard->signalled, targetOnly);
    }

    // The second click lands on another child than the first: the
    // double-click no longer names one process.
    void aDoubleClickWhoseRowShowsAnotherChildAtItsSecondClickEndsNothing() {
        ChildProcess above = ChildProcess::idle();
        ChildProcess target = ChildProcess::idle();
        ChildProcess below = ChildProcess::idle();
        ChildrenForm window({&above, &target, &below});
        window.test->tick();
        StringGrid& grid = window.test->grid();
        QCOMPARE(window.rowOf(target), 2);
        // Time to see the rows before the double-click.
        QTest::qWait(tervane::form::kRowSteadyBeforeDoubleClickMs);

        const QPoint at = rowCentre(grid, 2);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
        above.end();
        window.test->tick();
        QCOMPARE(window.rowOf(below), 2);
        secondClick(grid.viewport(), at);

        QVERIFY(target.alive());
        QVERIFY(below.alive());
        QVERIFY(window.guard->signalled.empty());
    }

    void aDoubleClickBelowTheRowsSparesTheChildTheSelectionSlidOnto() {
        ChildProcess xOne = ChildProcess::idle();
        ChildProcess xTwo = ChildProcess::idle();
        const Ids xOneOnly{idOf(xOne)};
        ChildrenForm window({&xOne, &xTwo});
        window.test->tick();
        StringGrid& grid = window.test->grid();
        QCOMPARE(window.rowOf(xOne), 1);
        window.test->clickRow(1);
        window.test->form->Terminate1->trigger();
        QVERIFY(xOne.killedBySigkill());

        window.test->tick();
        QCOMPARE(grid.rowCount(), 2);
        QCOMPARE(grid.selection(), (RowSelection{1, 1}));
        QCOMPARE(window.rowOf(xTwo), 1);
        doubleClick(grid.viewport(), belowTheRows(grid));

        QVERIFY(xTwo.alive());
        QCOMPARE(window.guard->signalled, xOneOnly);
    }

    void theBlankRowChoosesNoneWhenAProcessAppearsInIt() {
        ChildProcess child = ChildProcess::idle();
        ChildrenForm window({&child});
        window.test->tick();
        StringGrid& grid = window.test->grid();
        window.test->clickRow(1);
        window.test->form->HideSelected1->trigger();
        window.test->tick();
        QCOMPARE(grid.cell(tervane::kColumnId, 1), std::string());

        window.test->clickRow(1);
        window.test->form->ShowAll1->trigger();
        window.test->tick();
        QCOMPARE(window.rowOf(child), 1);
        QCOMPARE(grid.selection(), (RowSelection{1, 1}));
        window.test->form->Terminate1->trigger();
        doubleClick(grid.viewport(), belowTheRows(grid));

        QVERIFY(child.alive());
        QVERIFY(window.guard->opened.empty());
    }

    // A drag chooses four children; a fifth starts and the refresh cuts the
    // block to its focused row: the keyboard's Terminate ends that row's
    // child alone.
    void aBlockCutByARefreshEndsOnlyTheChildStillHighlighted() {
        ChildProcess first = ChildProcess::idle();
        ChildProcess second = ChildProcess::idle();
        ChildProcess third = ChildProcess::idle();
        ChildProcess fourth = ChildProcess::idle();
        const Ids fourthOnly{idOf(fourth)};
        ChildrenForm window({&first, &second, &third, &fourth});
        TestForm& test = *window.test;
        test.tick();
        QCOMPARE(window.rowOf(fourth), 4);
        QWidget* rows = test.grid().viewport();
        QTest::mousePress(rows, Qt::LeftButton, {}, rowCentre(test.grid(), 1));
        QTest::mouseMove(rows, rowCentre(test.grid(), 4));
        QTest::mouseRelease(rows, Qt::LeftButton, {}, rowCentre(test.grid(), 4));
        QCOMPARE(test.grid().selection(), (RowSelection{1, 4}));

        ChildProcess newcomer = ChildProcess::idle();
        test.tick();
        QCOMPARE(test.grid().rowCount(), 6);
        QCOMPARE(test.grid().selection(), (RowSelection{4, 4}));
        QCOMPARE(window.rowOf(fourth), 4);
        QVERIFY(window.selectionNamesOnly({&fourth}));
        terminateByKeys(test);

        QVERIFY(fourth.killedBySigkill());
        QVERIFY(first.alive() && second.alive() && third.alive() && newcomer.alive());
        QCOMPARE(window.guard->signalled, fourthOnly);
    }

    // The row hidden goes and the highlight slides onto the next child:
    // Shift+F10 and Terminate end nothing, nor does a double-click below the
    // rows.
    void afterHideSelectedTheKeyboardsTerminateEndsNothing() {
        ChildProcess first = ChildProcess::idle();
        ChildProcess second = ChildProcess::idle();
        ChildrenForm window({&first, &second});
        TestForm& test = *window.test;
        test.tick();
        test.clickRow(1);
        // Every child runs under the test's own name: all of them go.
        test.form->HideSelected1->trigger();
        test.tick();
        QCOMPARE(test.grid().cell(tervane::kColumnId, 1), std::string());
        test.form->ShowAll1->trigger();
        test.tick();
        QCOMPARE(test.grid().selection(), (RowSelection{1, 1}));
        QVERIFY(window.selectionNamesOnly({&first, &second}));

        terminateByKeys(test);
        doubleClick(test.grid().viewport(), belowTheRows(test.grid()));

        QVERIFY(first.alive() && second.alive());
        QVERIFY(window.guard->opened.empty());
    }

    // The refresh has rewritten the rows but the screen still shows the
    // last frame: a double-click on row 2 ends what row 2 showed.
    void aDoubleClickOnAFrameNotYetDrawnEndsWhatTheScreenShowed() {
        ChildProcess above = ChildProcess::idle();
        ChildProcess shown = ChildProcess::idle();
        ChildProcess below = ChildProcess::idle();
        const Ids shownOnly{idOf(shown)};
        ChildrenForm window({&above, &shown, &below});
        TestForm& test = *window.test;
        test.tick();
        QCOMPARE(window.rowOf(shown), 2);
        // Time to see the rows before the double-click.
        QTest::qWait(tervane::form::kRowSteadyBeforeDoubleClickMs);

        above.end();
        // The read applied with no event handled, so nothing is drawn.
        test.tickNotDrawn();
        QCOMPARE(window.rowOf(below), 2);
        doubleClick(test.grid().viewport(), rowCentre(test.grid(), 2));

        QVERIFY(shown.killedBySigkill());
        QVERIFY(below.alive());
        QCOMPARE(window.guard->signalled, shownOnly);
    }

    // The chosen child ends and its pid goes to a new child before the next
    // refresh: the new child is left alone.
    void aPidHandedToANewProcessIsPassedOver() {
        ChildProcess chosen = ChildProcess::idle();
        const pid_t pid = chosen.pid();
        ChildrenForm window({&chosen});
        window.test->tick();
        window.test->clickRow(1);
        QCOMPARE(chosenIds(*window.test->form), (Ids{idOf(chosen)}));

        chosen.end();
        ::usleep(20000);  // a clock tick later, so the start times differ
        if (!tervane::testing::chooseNextPid(pid)) {
            QSKIP("the next pid cannot be chosen here (needs CAP_SYS_ADMIN)");
        }
        ChildProcess successor = ChildProcess::idle();
        if (successor.pid() != pid) {
            QSKIP("another process took the pid first: no pid namespace of our own");
        }
        window.test->form->Terminate1->trigger();
        QTest::mouseDClick(window.test->grid().viewport(), Qt::LeftButton, {}, belowTheRows(window.test->grid()));

        QVERIFY(successor.alive());
        QCOMPARE(window.guard->terminations, 0);
    }

    void keysChooseAndARefreshDoesNot() {
        TestForm test;
        test.listNumbered(5);
        test.tick();
        test.clickRow(2);
        QCOMPARE(chosenIds(*test.form), (Ids{101}));
        QTest::keyClick(&test.grid(), Qt::Key_Down);
        QCOMPARE(chosenIds(*test.form), (Ids{102}));
        QTest::keyClick(&test.grid(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(chosenIds(*test.form), (Ids{102, 103}));

        // The first process goes: every row moves up and the block shrinks
        // to its focused row, which now shows 104, a process nobody chose.
        test.listNumbered(4, 101);
        test.tick();
        QCOMPARE(test.grid().selection(), (RowSelection{4, 4}));
        QCOMPARE(chosenIds(*test.form), (Ids{102, 103}));
        test.recording->existing = {{102, 102}, {103, 103}, {104, 104}};
        terminateByKeys(test);
        QVERIFY(test.recording->calls.empty());
    }

    // A key of the rows chooses what the highlight shows after it, also when
    // it moves nothing; another key chooses nothing.
    void aKeyOfTheRowsChoosesWhatTheHighlightShows_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("chooses");
        const Qt::KeyboardModifiers none;
        QTest::addRow("Up on the first row") << 1 << int(Qt::Key_Up) << none << true;
        QTest::addRow("Home on the first row") << 1 << int(Qt::Key_Home) << none << true;
        QTest::addRow("Shift+PageUp on the first row")
            << 1 << int(Qt::Key_PageUp) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
        QTest::addRow("Down on the last row") << 3 << int(Qt::Key_Down) << none << true;
        QTest::addRow("End on the last row") << 3 << int(Qt::Key_End) << none << true;
        QTest::addRow("Right") << 2 << int(Qt::Key_Right) << none << false;
        QTest::addRow("a letter") << 2 << int(Qt::Key_P) << none << false;
    }
    void aKeyOfTheRowsChoosesWhatTheHighlightShows() {
        QFETCH(int, row);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, chooses);
        TestForm test;
        test.listNumbered(3);
        test.tick();
        test.clickRow(row);
        const Ids before = chosenIds(*test.form);
        test.listNumbered(3, 200);
        test.tick();
        QTest::keyClick(&test.grid(), static_cast<Qt::Key>(key), modifiers);
        QCOMPARE(test.grid().selection(), (RowSelection{row, row}));
        QCOMPARE(chosenIds(*test.form), chooses ? Ids{static_cast<std::uint32_t>(199 + row)} : before);
    }

    void aDragChoosesTheRowsItSpans() {
        TestForm test;
        test.listNumbered(5);
        test.tick();
        QWidget* rows = test.grid().viewport();
        QTest::mousePress(rows, Qt::LeftButton, {}, rowCentre(test.grid(), 2));
        QTest::mouseMove(rows, rowCentre(test.grid(), 3));
        QTest::mouseMove(rows, rowCentre(test.grid(), 4));
        QTest::mouseRelease(rows, Qt::LeftButton, {}, rowCentre(test.grid(), 4));
        QCOMPARE(test.grid().selection(), (RowSelection{2, 4}));
        QCOMPARE(chosenIds(*test.form), (Ids{101, 102, 103}));
    }

    void aRightPressOnTheSelectedRowChoosesWhatItShowsNow() {
        TestForm test;
        test.listNumbered(3);
        test.tick();
        test.clickRow(2);
        test.listNumbered(3, 200);
        test.tick();
        QCOMPARE(chosenIds(*test.form), (Ids{101}));
        QTest::mousePress(test.grid().viewport(), Qt::RightButton, {}, rowCentre(test.grid(), 2));
        QTest::mouseRelease(test.grid().viewport(), Qt::RightButton, {}, rowCentre(test.grid(), 2));
        QCOMPARE(chosenIds(*test.form), (Ids{201}));
    }

    void thereIsNoSelectAll() {
        TestForm test;
        test.listNumbered(4);
        test.tick();
        test.clickRow(2);
        QTest::keyClick(&test.grid(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(test.grid().selection(), (RowSelection{2, 2}));
        QCOMPARE(chosenIds(*test.form), (Ids{101}));
    }

    // Text typed or composed by an input method, and rows an accessibility
    // client selects, neither move the highlight nor choose.
    void typedTextAndAnAccessibleSelectionChooseNothing() {
        TestForm test;
        test.listNumbered(4);
        test.tick();
        test.clickRow(2);
        QTest::keyClicks(&test.grid(), QStringLiteral("proc103"));
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("proc104"));
        QCoreApplication::sendEvent(&test.grid(), &composed);

        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&test.grid());
        QVERIFY(table != nullptr && table->tableInterface() != nullptr);
        table->tableInterface()->selectRow(3);
        QCoreApplication::processEvents();

        QCOMPARE(test.grid().selection(), (RowSelection{2, 2}));
        const QModelIndexList highlighted = test.grid().selectionModel()->selectedRows();
        QCOMPARE(highlighted.size(), 1);
        QCOMPARE(highlighted.first().row(), 1);
        QCOMPARE(chosenIds(*test.form), (Ids{101}));
    }
};

int main(int argc, char** argv) {
    const auto run = [&] {
        tervane::TervaneApplication application(argc, argv);
        ChosenProcessesTest test;
        return QTest::qExec(&test, argc, argv);
    };
    const int outcome = tervane::testing::runInOwnPidNamespace(true, run);
    return outcome == tervane::testing::kCannotSetUp ? run() : outcome;
}
#include "ChosenProcessesTest.moc"
