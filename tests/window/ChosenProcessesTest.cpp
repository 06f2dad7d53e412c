#include "ChildrenForm.h"
#include "NextPid.h"
#include "OwnPidNamespace.h"

#include "app/TervaneApplication.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

#include <unistd.h>

using tervane::ChosenProcess;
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

std::vector<std::uint32_t> chosenIds(const TForm1& form) {
    std::vector<std::uint32_t> ids;
    for (const ChosenProcess& chosen : form.chosenProcesses().processes()) {
        ids.push_back(chosen.process.processId);
    }
    return ids;
}

std::uint32_t idOf(const ChildProcess& child) { return static_cast<std::uint32_t>(child.pid()); }

using Ids = std::vector<std::uint32_t>;

}  // namespace

// A command ends the processes the user chose when they last set the
// selection, whatever the refresh has moved into the highlighted rows since.
// The real cases run on this test's own children, in a pid namespace of its
// own where it can have one.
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

    void aDoubleClickEndsTheRowOfItsFirstClickWhenTheRowsMoveBetweenItsClicks() {
        ChildProcess above = ChildProcess::idle();
        ChildProcess target = ChildProcess::idle();
        ChildProcess below = ChildProcess::idle();
        const Ids targetOnly{idOf(target)};
        ChildrenForm window({&above, &target, &below});
        window.test->tick();
        StringGrid& grid = window.test->grid();
        QCOMPARE(window.rowOf(target), 2);

        const QPoint at = rowCentre(grid, 2);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
        above.end();
        window.test->tick();
        QCOMPARE(window.rowOf(below), 2);
        secondClick(grid.viewport(), at);

        QVERIFY(target.killedBySigkill());
        QVERIFY(below.alive());
        QCOMPARE(window.guard->signalled, targetOnly);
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

        // The first process goes: every row moves up and the block shrinks.
        test.listNumbered(4, 101);
        test.tick();
        QCOMPARE(test.grid().selection(), (RowSelection{4, 4}));
        QCOMPARE(chosenIds(*test.form), (Ids{102, 103}));
        test.recording->existing = {{102, 102}, {103, 103}, {104, 104}};
        test.form->Terminate1->trigger();
        QCOMPARE(test.recording->calls,
                 (std::vector<std::string>{"open 102", "terminate 102 4294967287", "release 102", "open 103",
                                           "terminate 103 4294967287", "release 103"}));
    }

    // A key that leaves the selection where it was is no new choice: the
    // process a refresh has since moved into the row stays unchosen.
    void aKeyThatMovesNothingKeepsTheChoice_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        const Qt::KeyboardModifiers none;
        QTest::addRow("Up on the first row") << 1 << int(Qt::Key_Up) << none;
        QTest::addRow("Home on the first row") << 1 << int(Qt::Key_Home) << none;
        QTest::addRow("Shift+PageUp on the first row")
            << 1 << int(Qt::Key_PageUp) << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::addRow("Down on the last row") << 3 << int(Qt::Key_Down) << none;
        QTest::addRow("End on the last row") << 3 << int(Qt::Key_End) << none;
        QTest::addRow("Right") << 2 << int(Qt::Key_Right) << none;
    }
    void aKeyThatMovesNothingKeepsTheChoice() {
        QFETCH(int, row);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        TestForm test;
        test.listNumbered(3);
        test.tick();
        test.clickRow(row);
        const Ids chosen = chosenIds(*test.form);
        test.listNumbered(3, 200);
        test.tick();
        QTest::keyClick(&test.grid(), static_cast<Qt::Key>(key), modifiers);
        QCOMPARE(test.grid().selection(), (RowSelection{row, row}));
        QCOMPARE(chosenIds(*test.form), chosen);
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
        test.grid().selectAll();
        QCOMPARE(test.grid().selection(), (RowSelection{2, 2}));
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
