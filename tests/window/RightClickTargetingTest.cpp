/*
 * Checks what a right press on the process grid selects, how far it scrolls and which menu opens.
 * A table of cases drives the main test: each case lists numbered processes, selects rows,
 * scrolls, proves that starting state, presses at grid coordinates and compares selection, current
 * row and top row. Separate tests cover a bottom row cut by the window edge, the menu of each area
 * of the window, and the keys that open the grid's menu. Rows count from 1 throughout, while model
 * indexes and the scroll bar count from 0.
 */
#include "QtTestMain.h"
#include "TestForm.h"

#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QtTest>

using tervane::RowSelection;
using tervane::StringGrid;
using tervane::testing::TestForm;

namespace {

// The way a case reaches its top row: set directly, by the End key, by the scroll bar, or by End
// followed by a change of window height. The last resizes only after scrolling, so the grid must
// settle its top row while already at the end.
enum Scrolling { kScrollTo, kEndKey, kThumbTo, kEndThenResize };

// The grid as it stands before the press, the press, and what it selects.
// topRow: the top row to scroll to, or the one End, the thumb or the resize
// leave. formHeight 0 keeps the designed window.
struct PressCase {
    const char* name;
    // With 0 processes the grid still has row 1, left blank, and that row stays selected.
    int processes;
    int formHeight;
    Scrolling scrolling;
    int topRow;
    // Both ends are inclusive, and the selection must still hold after the scrolling step. End
    // moves to the last row, so the cases that use it name row 30 of 30 here.
    int selectedTop;
    int selectedBottom;
    // Button and modifiers are held as plain integers and cast back to Qt's types at the press.
    int button;
    int modifiers;
    int x;
    int y;
    int expectedTop;
    int expectedBottom;
    // Equals topRow unless the press selects a row cut by the bottom edge, which brings that row
    // up whole.
    int topRowAfter;
};

// A press at grid coordinates: y counts from the top edge of the header row.
// The user presses where the screen shows the rows: the frame is drawn first.
void pressAt(StringGrid& grid, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) {
    // Pending layout and scrolling must be finished first, or the header height and the row
    // positions could be out of date.
    QCoreApplication::processEvents();
    const int headerHeight = grid.horizontalHeader()->height();
    QWidget* target = y < headerHeight ? grid.horizontalHeader()->viewport() : grid.viewport();
    // Events go straight to one viewport, so y has to be in that viewport's own pixels. With a 19
    // px header, y 40 becomes 21 on the rows, while y 18 is still the header's last line.
    const QPoint at(x, y < headerHeight ? y : y - headerHeight);
    QTest::mousePress(target, button, modifiers, at);
    QTest::mouseRelease(target, button, modifiers, at);
}

// The first data row in view starts right under the header, whole.
bool topRowStartsUnderTheHeader(StringGrid& grid) {
    // visualRect answers in viewport pixels, where 0 is the first line below the header; another
    // value would mean a row scrolled partly out at the top.
    return grid.visualRect(grid.model()->index(grid.topRow() - 1, 0)).top() == 0;
}

// Drags the vertical scroll bar's thumb so that `row` comes to the top.
void dragThumbTo(StringGrid& grid, int row) {
    QScrollBar* bar = grid.verticalScrollBar();
    // Holding the slider down makes the change of position a drag, as with the mouse, and letting
    // go ends it. Row 8 asks for position 7.
    bar->setSliderDown(true);
    bar->setSliderPosition(std::min(row - 1, bar->maximum()));
    bar->setSliderDown(false);
}

// Waits up to two seconds, then hides the menu whatever the result, so that an open popup can't
// take the next click. The result is kept before hiding, since afterwards the menu is never
// visible.
bool menuOpens(QMenu* menu) {
    const bool opened = QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000);
    menu->hide();
    return opened;
}

}  // namespace

// Needs the complete type and global scope, because it specialises a Qt template; the test table
// carries whole cases through it.
Q_DECLARE_METATYPE(PressCase)

class RightClickTargetingTest : public QObject {
    Q_OBJECT
private slots:
    // Header and rows are 19 px each, so the row hit is topRow + y / 19 - 1 in whole numbers: y
    // 195 from top row 1 gives row 10, and y 57 from top row 20 gives row 22. A press on the
    // header or below the last row changes nothing, and a selected block of several rows stays
    // even when the press is outside it.
    void aRightPressTargetsTheRowUnderThePointer_data() {
        QTest::addColumn<PressCase>("press");
        const int right = Qt::RightButton;
        const int none = Qt::NoModifier;
        const int shift = Qt::ShiftModifier;
        const int ctrl = Qt::ControlModifier;
        // The designed window shows 11.6 rows below the header: row 12 is cut.
        // Scrolled to the end, 30 rows show 20 to 30 whole and a blank band.
        const PressCase cases[] = {
            {"header, y 0", 20, 0, kScrollTo, 1, 3, 3, right, none, 20, 0, 3, 3, 1},
            {"line below the header, y 18", 20, 0, kScrollTo, 1, 3, 3, right, none, 20, 18, 3, 3, 1},
            {"row 1 top, y 19", 20, 0, kScrollTo, 1, 3, 3, right, none, 20, 19, 1, 1, 1},
            {"row 1 line, y 37", 20, 0, kScrollTo, 1, 3, 3, right, none, 20, 37, 1, 1, 1},
            {"row 2 top, y 38", 20, 0, kScrollTo, 1, 3, 3, right, none, 20, 38, 2, 2, 1},
            {"row 2 line, y 56", 20, 0, kScrollTo, 1, 3, 3, right, none, 20, 56, 2, 2, 1},
            {"scrolled to row 5, y 40", 40, 0, kScrollTo, 5, 5, 5, right, none, 20, 40, 6, 6, 5},
            {"row count 4, y 60", 3, 0, kScrollTo, 1, 1, 1, right, none, 20, 60, 3, 3, 1},
            {"row count 4, y 76 below the last row", 3, 0, kScrollTo, 1, 1, 1, right, none, 20, 76, 1, 1, 1},
            {"block, row 10", 20, 0, kScrollTo, 1, 3, 7, right, none, 20, 195, 3, 7, 1},
            {"block, row 5", 20, 0, kScrollTo, 1, 3, 7, right, none, 20, 100, 3, 7, 1},
            {"block, header", 20, 0, kScrollTo, 1, 3, 7, right, none, 20, 5, 3, 7, 1},
            {"the selected row again", 20, 0, kScrollTo, 1, 2, 2, right, none, 20, 45, 2, 2, 1},
            {"shift held", 20, 0, kScrollTo, 1, 2, 2, right, shift, 20, 80, 4, 4, 1},
            {"ctrl held", 20, 0, kScrollTo, 1, 2, 2, right, ctrl, 20, 80, 4, 4, 1},
            {"middle press", 20, 0, kScrollTo, 1, 2, 2, Qt::MiddleButton, none, 20, 80, 2, 2, 1},
            {"right of the last column", 20, 0, kScrollTo, 1, 3, 3, right, none, 310, 40, 2, 2, 1},
            {"only the blank row", 0, 0, kScrollTo, 1, 1, 1, right, none, 20, 25, 1, 1, 1},
            // Scrolled to the end of the list.
            {"end key, top row", 30, 0, kEndKey, 20, 30, 30, right, none, 20, 19, 20, 20, 20},
            {"end key, second row", 30, 0, kEndKey, 20, 30, 30, right, none, 20, 40, 21, 21, 20},
            {"end key, row above the last", 30, 0, kEndKey, 20, 30, 30, right, none, 20, 19 * 10 + 5, 29, 29, 20},
            {"thumb at the end, last row", 30, 0, kThumbTo, 20, 3, 3, right, none, 20, 19 * 11 + 5, 30, 30, 20},
            {"end key, blank band below the last row", 30, 0, kEndKey, 20, 30, 30, right, none, 20, 19 * 12 + 3, 30, 30,
             20},
            {"thumb dragged to the end", 30, 0, kThumbTo, 20, 3, 3, right, none, 20, 40, 21, 21, 20},
            {"thumb dragged to row 8", 30, 0, kThumbTo, 8, 3, 3, right, none, 20, 60, 10, 10, 8},
            // Windows of 14.4, exactly 12 and 10.05 rows.
            {"at the end, window made taller", 30, 310, kEndThenResize, 17, 30, 30, right, none, 20, 19, 17, 17, 17},
            {"at the end, window of whole rows", 30, 265, kEndThenResize, 19, 30, 30, right, none, 20, 40, 20, 20, 19},
            {"at the end, window made lower", 30, 228, kEndThenResize, 20, 30, 30, right, none, 20, 57, 22, 22, 20},
            {"window of 14.4 rows, row 15 cut", 30, 310, kScrollTo, 1, 3, 3, right, none, 20, 19 * 15 + 2, 15, 15, 2},
            // The partly visible bottom row is selected and scrolled up by one
            // whole row.
            {"scrolled to row 5, row 16 cut", 40, 0, kScrollTo, 5, 5, 5, right, none, 20, 19 * 12 + 2, 16, 16, 6},
            {"scrolled to row 5, block, row 16 cut", 40, 0, kScrollTo, 5, 5, 6, right, none, 20, 19 * 12 + 2, 5, 6, 5},
        };
        for (const PressCase& c : cases) {
            QTest::newRow(c.name) << c;
        }
    }
    void aRightPressTargetsTheRowUnderThePointer() {
        QFETCH(PressCase, press);
        TestForm test;
        // The End-then-resize cases keep the designed height for now; theirs changes after the End
        // key.
        if (press.formHeight != 0 && press.scrolling != kEndThenResize) {
            test.form->resize(test.form->width(), press.formHeight);
        }
        test.listNumbered(press.processes);
        test.tick();
        StringGrid& grid = test.grid();
        // Selecting comes before scrolling, so the scrolling step has the last word on the top
        // row. With the scroll bar, the selected row 3 can end up out of view.
        grid.selectRows(press.selectedTop, press.selectedBottom);
        switch (press.scrolling) {
        case kScrollTo:
            grid.setTopRow(press.topRow);
            break;
        case kEndKey:
            QTest::keyClick(&grid, Qt::Key_End);
            break;
        case kThumbTo:
            dragThumbTo(grid, press.topRow);
            break;
        case kEndThenResize:
            QTest::keyClick(&grid, Qt::Key_End);
            // The height decides how many whole rows fit: at 310 there are 14, so the end of 30
            // rows starts at 17. At 228 only 10 fit, yet the top row stays 20 and row 30 is cut.
            test.form->resize(test.form->width(), press.formHeight);
            QCoreApplication::processEvents();
            break;
        }
        // These checks prove the starting state, so a failure here points to the set-up and not to
        // the press.
        QCOMPARE(grid.topRow(), press.topRow);
        QCOMPARE(grid.selection(), (RowSelection{press.selectedTop, press.selectedBottom}));
        QVERIFY(topRowStartsUnderTheHeader(grid));

        pressAt(grid, static_cast<Qt::MouseButton>(press.button), Qt::KeyboardModifiers(press.modifiers), press.x,
                press.y);
        QCOMPARE(grid.selection(), (RowSelection{press.expectedTop, press.expectedBottom}));
        // The current row is the bottom of the selection: 7 for a kept block of 3 to 7.
        QCOMPARE(grid.row(), press.expectedBottom);
        QCOMPARE(grid.topRow(), press.topRowAfter);
        QVERIFY(topRowStartsUnderTheHeader(grid));
        // The whole rectangle must fit, so a current row still cut at the bottom edge fails.
        QVERIFY(grid.viewport()->rect().contains(grid.visualRect(grid.currentIndex())));
    }

    void aPartlyVisibleBottomRowIsSelectedAndScrolledIntoView() {
        TestForm test;
        test.listNumbered(30);
        test.tick();
        StringGrid& grid = test.grid();
        // The grid's client area is 240 px high: rows 1 to 11 whole, row 12 cut.
        const int cutRowTop = 12 * 19;
        // Row 12 would end at 228 + 19 = 247, beyond the client area, which proves that it is cut
        // before the press relies on it.
        QVERIFY(grid.horizontalHeader()->height() + grid.viewport()->height() < cutRowTop + 19);
        pressAt(grid, Qt::RightButton, {}, 20, cutRowTop + 5);
        QCOMPARE(grid.selection(), (RowSelection{12, 12}));
        QVERIFY(grid.viewport()->rect().contains(grid.visualRect(grid.currentIndex())));
        // One row of scrolling is enough: from top row 2, row 12 covers y 209 to 227.
        QCOMPARE(grid.topRow(), 2);
    }

    void eachAreaOpensItsOwnMenu() {
        TestForm test;
        test.listNumbered(3);
        test.tick();
        // Clicks go to the window and not to a chosen widget, so Qt's own routing decides which
        // area receives each one.
        QWindow* window = test.form->windowHandle();
        const QPoint gridTop = test.form->sgProcs->geometry().topLeft();
        struct Click {
            QPoint at;
            QMenu* menu;
        };
        const Click clicks[] = {
            {QPoint(30, 8), test.form->PopupMenu2},               // the bare strip
            {gridTop + QPoint(30, 10), test.form->PopupMenu1},    // the header row
            {gridTop + QPoint(30, 30), test.form->PopupMenu1},    // a row
            {gridTop + QPoint(30, 200), test.form->PopupMenu1},   // below the last row
            {gridTop + QPoint(150, 235), test.form->PopupMenu1},  // the horizontal scroll bar
        };
        test.form->resize(200, 258);  // narrow enough for a horizontal scroll bar
        QTRY_VERIFY(test.form->sgProcs->horizontalScrollBar()->isVisible());
        // Starts away from row 1, so the final check can tell that the click at grid y 30 moved
        // the selection there. The later clicks, below the rows and on the scroll bar, must leave
        // it.
        test.form->sgProcs->setRow(3);
        for (const Click& click : clicks) {
            QTest::mouseClick(window, Qt::RightButton, {}, click.at);
            QVERIFY2(menuOpens(click.menu), qPrintable(QStringLiteral("at %1,%2").arg(click.at.x()).arg(click.at.y())));
        }
        // The menu opened over a row acts on that row.
        QCOMPARE(test.form->sgProcs->selection(), (RowSelection{1, 1}));
    }

    void theKeyboardOpensTheGridMenuAtItsTopLeftWithTheSelectionUnchanged_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::addRow("shift+f10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void theKeyboardOpensTheGridMenuAtItsTopLeftWithTheSelectionUnchanged() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TestForm test;
        test.listNumbered(10);
        test.tick();
        StringGrid& grid = test.grid();
        // A block of several rows is used because a menu that selected a single row on opening
        // would show up as a changed selection.
        grid.selectRows(4, 6);
        // The key is sent to the window, which passes it to the focused widget, so the grid must
        // have the focus.
        grid.setFocus();
        QTest::keyClick(test.form->windowHandle(), static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(test.form->PopupMenu1->isVisible());
        // The corner is taken inside the grid's frame and compared in global coordinates, as a
        // popup's position is global.
        QCOMPARE(test.form->PopupMenu1->pos(), grid.mapToGlobal(grid.contentsRect().topLeft()));
        QCOMPARE(grid.selection(), (RowSelection{4, 6}));
        test.form->PopupMenu1->hide();
    }
};

TERVANE_QTEST_MAIN(RightClickTargetingTest)
#include "RightClickTargetingTest.moc"
