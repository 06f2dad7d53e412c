/*
 * Triggers the form's window and menu commands through their own actions and checks what they
 * leave behind in the window, the table and the global HideList. Tests that must prove a command
 * changes nothing compare a WindowState taken before it with one taken after. Tests that must see
 * the event loop end go through runEventLoopUntilEnded(), which also ends a loop that the command
 * left running. The test object doubles as an event filter, turning close events of the form it
 * watches into its own windowClosed signal.
 */
#include "QtTestMain.h"
#include "TestForm.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QtTest>

using tervane::RowSelection;
using tervane::testing::TestForm;

namespace {

// What the user sees of the window and its table.
struct WindowState {
    QRect geometry;
    int rowCount;
    RowSelection selection;
    int topRow;
    QList<int> widths;
    bool visible;

    static WindowState of(TestForm& test) {
        tervane::StringGrid& grid = test.grid();
        QList<int> widths;
        for (int column = 0; column < tervane::kColumnCount; ++column) {
            widths << grid.colWidth(column);
        }
        return {test.form->geometry(), grid.rowCount(), grid.selection(),
                grid.topRow(),         widths,          test.form->isVisible()};
    }
    // Compares every field, so a field added to the struct takes part in each before-and-after
    // check without further code.
    bool operator==(const WindowState&) const = default;
};

// Runs the event loop until something ends it; returns exec()'s result.
int runEventLoopUntilEnded(const std::function<void()>& action) {
    // Queued, not called: the action then runs inside exec(), since an exit asked for before the
    // loop starts would not end it.
    QTimer::singleShot(0, action);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Tests expect 0, so 99 tells a loop cut off after 10 s from one the command ended.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    return QApplication::exec();
}

}  // namespace

class WindowCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void stayOnTopAndDefaultKeepTheWindowAndTable() {
        TestForm test;
        test.listNumbered(30);
        test.tick();
        // Selection, scroll position and a column width are all set by hand, so that a table reset
        // by the change of flags would differ from the snapshot.
        test.grid().selectRows(5, 7);
        test.grid().setTopRow(4);
        test.grid().setColumnWidth(2, 150);
        const WindowState before = WindowState::of(test);
        QVERIFY(!test.form->staysOnTop());

        // Each command is triggered twice in a row: the repeat must leave the flag as it is and
        // the window and table untouched.
        const struct {
            QAction* command;
            bool onTop;
        } steps[] = {{test.form->StayOnTop1, true},
                     {test.form->StayOnTop1, true},
                     {test.form->Default1, false},
                     {test.form->Default1, false}};
        for (const auto& step : steps) {
            step.command->trigger();
            QCOMPARE(test.form->staysOnTop(), step.onTop);
            QCOMPARE(test.form->windowFlags().testFlag(Qt::WindowStaysOnTopHint), step.onTop);
            QVERIFY(WindowState::of(test) == before);
        }

        test.form->StayOnTop1->trigger();
        // The refresh goes on after the change: the timer's own tick rewrites the table.
        test.listNumbered(30, 900);
        // No test.tick() here: row 1 can show 900 only if Timer1 still fires while the macro runs
        // the event loop.
        QTRY_COMPARE_WITH_TIMEOUT(test.grid().cell(tervane::kColumnId, 1), std::string("900"), 3000);
        QVERIFY(test.form->Timer1->isActive());
    }

    void exitEndsTheEventLoopWithoutClosingTheWindow() {
        TestForm test;
        test.listNumbered(3);
        test.tick();
        bool closed = false;
        test.form->installEventFilter(this);
        connect(this, &WindowCommandsTest::windowClosed, [&closed] { closed = true; });

        // Exit is tried on a window whose flags have already been changed once.
        test.form->StayOnTop1->trigger();
        const int result = runEventLoopUntilEnded([&test] { test.form->Exit1->trigger(); });
        QCOMPARE(result, 0);
        QVERIFY(!closed);
        // Exit1 releases HideList and sets it to null, yet the window stays visible and gets no
        // close event.
        QVERIFY(HideList == nullptr);
        QVERIFY(test.form->isVisible());
        // Nothing touches the released list afterwards.
        test.tick();
        test.form->HideSelected1->trigger();
        test.form->ShowAll1->trigger();
        QVERIFY(HideList == nullptr);
    }

    void closingTheWindowRunsFormCloseAndEndsTheLoop() {
        TestForm test;
        test.listNumbered(3);
        test.tick();
        const int result = runEventLoopUntilEnded([&test] { test.form->close(); });
        QCOMPARE(result, 0);
        QVERIFY(HideList == nullptr);
        QVERIFY(!test.form->isVisible());
        // The list was released by the close, so this second release has to find the null pointer
        // and leave it.
        test.form->Exit1->trigger();  // a release that already happened is not repeated
        QVERIFY(HideList == nullptr);
        // Whatever the second exit posted is delivered while the form still exists.
        QCoreApplication::processEvents();
    }

    void closeInEitherMenuOnlyDismissesIt_data() {
        QTest::addColumn<bool>("gridMenu");
        QTest::addRow("grid menu") << true;
        QTest::addRow("window menu") << false;
    }
    void closeInEitherMenuOnlyDismissesIt() {
        QFETCH(bool, gridMenu);
        TestForm test;
        test.listNumbered(10);
        test.tick();
        test.grid().selectRows(2, 4);
        // One entry in the list makes a wrongly triggered command visible: the count must still be
        // 1 after the menu is gone.
        HideList->add("kept");
        const WindowState before = WindowState::of(test);
        QMenu* menu = gridMenu ? test.form->PopupMenu1 : test.form->PopupMenu2;
        menu->popup(test.form->mapToGlobal(QPoint(20, 20)));
        // The key is sent only once the menu is on screen and can take it.
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::keyClick(menu, Qt::Key_C);  // the access key of "Close"
        QTRY_VERIFY(!menu->isVisible());
        QVERIFY(WindowState::of(test) == before);
        QCOMPARE(HideList->count(), 1);
    }

signals:
    void windowClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            emit windowClosed();
        }
        // The base class filters nothing out, so the form still receives the close event; the
        // filter only watches.
        return QObject::eventFilter(watched, event);
    }
};

TERVANE_QTEST_MAIN(WindowCommandsTest)
#include "WindowCommandsTest.moc"
