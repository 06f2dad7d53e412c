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

// A press at grid coordinates: y counts from the top edge of the header row.
void pressAt(StringGrid& grid, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) {
    const int headerHeight = grid.horizontalHeader()->height();
    QWidget* target = y < headerHeight ? grid.horizontalHeader()->viewport() : grid.viewport();
    const QPoint at(x, y < headerHeight ? y : y - headerHeight);
    QTest::mousePress(target, button, modifiers, at);
    QTest::mouseRelease(target, button, modifiers, at);
}

bool menuOpens(QMenu* menu) {
    const bool opened = QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000);
    menu->hide();
    return opened;
}

}  // namespace

class RightClickTargetingTest : public QObject {
    Q_OBJECT
private slots:
    void aRightPressTargetsTheRowUnderThePointer_data() {
        QTest::addColumn<int>("processes");
        QTest::addColumn<int>("topRow");
        QTest::addColumn<int>("selectedTop");
        QTest::addColumn<int>("selectedBottom");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("expectedTop");
        QTest::addColumn<int>("expectedBottom");
        const int right = Qt::RightButton;
        const int none = Qt::NoModifier;
        QTest::addRow("header, y 0") << 20 << 1 << 3 << 3 << right << none << 20 << 0 << 3 << 3;
        QTest::addRow("line below the header, y 18") << 20 << 1 << 3 << 3 << right << none << 20 << 18 << 3 << 3;
        QTest::addRow("row 1 top, y 19") << 20 << 1 << 3 << 3 << right << none << 20 << 19 << 1 << 1;
        QTest::addRow("row 1 line, y 37") << 20 << 1 << 3 << 3 << right << none << 20 << 37 << 1 << 1;
        QTest::addRow("row 2 top, y 38") << 20 << 1 << 3 << 3 << right << none << 20 << 38 << 2 << 2;
        QTest::addRow("row 2 line, y 56") << 20 << 1 << 3 << 3 << right << none << 20 << 56 << 2 << 2;
        QTest::addRow("scrolled to row 5, y 40") << 40 << 5 << 5 << 5 << right << none << 20 << 40 << 6 << 6;
        QTest::addRow("row count 4, y 60") << 3 << 1 << 1 << 1 << right << none << 20 << 60 << 3 << 3;
        QTest::addRow("row count 4, y 76 below the last row")
            << 3 << 1 << 1 << 1 << right << none << 20 << 76 << 1 << 1;
        QTest::addRow("block, row 10") << 20 << 1 << 3 << 7 << right << none << 20 << 195 << 3 << 7;
        QTest::addRow("block, row 5") << 20 << 1 << 3 << 7 << right << none << 20 << 100 << 3 << 7;
        QTest::addRow("block, header") << 20 << 1 << 3 << 7 << right << none << 20 << 5 << 3 << 7;
        QTest::addRow("the selected row again") << 20 << 1 << 2 << 2 << right << none << 20 << 45 << 2 << 2;
        QTest::addRow("shift held") << 20 << 1 << 2 << 2 << right << int(Qt::ShiftModifier) << 20 << 80 << 4 << 4;
        QTest::addRow("ctrl held") << 20 << 1 << 2 << 2 << right << int(Qt::ControlModifier) << 20 << 80 << 4 << 4;
        QTest::addRow("middle press") << 20 << 1 << 2 << 2 << int(Qt::MiddleButton) << none << 20 << 80 << 2 << 2;
        QTest::addRow("right of the last column") << 20 << 1 << 3 << 3 << right << none << 310 << 40 << 2 << 2;
        QTest::addRow("only the blank row") << 0 << 1 << 1 << 1 << right << none << 20 << 25 << 1 << 1;
    }
    void aRightPressTargetsTheRowUnderThePointer() {
        QFETCH(int, processes);
        QFETCH(int, topRow);
        QFETCH(int, selectedTop);
        QFETCH(int, selectedBottom);
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, expectedTop);
        QFETCH(int, expectedBottom);
        TestForm test;
        test.listNumbered(processes);
        test.tick();
        StringGrid& grid = test.grid();
        grid.selectRows(selectedTop, selectedBottom);
        grid.setTopRow(topRow);
        QCOMPARE(grid.topRow(), topRow);

        pressAt(grid, static_cast<Qt::MouseButton>(button), Qt::KeyboardModifiers(modifiers), x, y);
        QCOMPARE(grid.selection(), (RowSelection{expectedTop, expectedBottom}));
        QCOMPARE(grid.row(), expectedBottom);
    }

    void aPartlyVisibleBottomRowIsSelectedAndScrolledIntoView() {
        TestForm test;
        test.listNumbered(30);
        test.tick();
        StringGrid& grid = test.grid();
        // The grid's client area is 240 px high: rows 1 to 11 whole, row 12 cut.
        const int cutRowTop = 12 * 19;
        QVERIFY(grid.horizontalHeader()->height() + grid.viewport()->height() < cutRowTop + 19);
        pressAt(grid, Qt::RightButton, {}, 20, cutRowTop + 5);
        QCOMPARE(grid.selection(), (RowSelection{12, 12}));
        QVERIFY(grid.viewport()->rect().contains(grid.visualRect(grid.currentIndex())));
        QCOMPARE(grid.topRow(), 2);
    }

    void eachAreaOpensItsOwnMenu() {
        TestForm test;
        test.listNumbered(3);
        test.tick();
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
        grid.selectRows(4, 6);
        grid.setFocus();
        QTest::keyClick(test.form->windowHandle(), static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(test.form->PopupMenu1->isVisible());
        QCOMPARE(test.form->PopupMenu1->pos(), grid.mapToGlobal(grid.contentsRect().topLeft()));
        QCOMPARE(grid.selection(), (RowSelection{4, 6}));
        test.form->PopupMenu1->hide();
    }
};

TERVANE_QTEST_MAIN(RightClickTargetingTest)
#include "RightClickTargetingTest.moc"
