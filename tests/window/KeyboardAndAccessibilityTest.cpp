/*
 * Drives the window's grid and menus from the keyboard, then reads the grid back through Qt's
 * accessibility interfaces. Each run of a slot builds its own TestForm, and those that need rows
 * list entries and call tick() before they touch the grid. Grid rows count from 1, as row 0 is the
 * header, while the model and the accessible table count data rows from 0, so the same row appears
 * under two numbers.
 */
#include "QtTestMain.h"
#include "TestForm.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

using tervane::RowSelection;
using tervane::StringGrid;
using tervane::testing::TestForm;

namespace {

// Must be more than one page of the window holds: the paging slot expects Page Down from row 1 to
// stop short of the last row.
constexpr int kListed = 40;  // data rows 1..40

// The focused cell must lie wholly inside the viewport; a row cut off at the edge does not count.
// Without a current index the rectangle is empty and the answer is false.
bool focusedRowIsInView(StringGrid& grid) {
    return grid.viewport()->rect().contains(grid.visualRect(grid.currentIndex()));
}

// The access key of a menu item: the letter after its '&'.
QChar accessKey(const QAction& item) {
    const qsizetype marker = item.text().indexOf(QLatin1Char('&'));
    // "E&xit" gives 'x'. With no '&', or with nothing after it, the result is a null QChar, which
    // the caller's isLetterOrNumber() check rejects.
    return marker >= 0 && marker + 1 < item.text().size() ? item.text().at(marker + 1).toLower() : QChar();
}

}  // namespace

class KeyboardAndAccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void theGridHasTheFocusWheneverTheWindowIsActive() {
        TestForm test;
        test.form->activateWindow();
        // Activation goes through the window system and arrives later, so the focus can be judged
        // only after this wait.
        QVERIFY(QTest::qWaitForWindowActive(test.form.get()));
        QCOMPARE(QApplication::focusWidget(), &test.grid());

        // The grid is the only control that takes the focus.
        QTest::keyClick(&test.grid(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), &test.grid());
        QTest::keyClick(&test.grid(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), &test.grid());

        // A second top-level window takes the activation away. Unless the form has really lost it,
        // finding the focus on the grid again would prove nothing.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!test.form->isActiveWindow());

        test.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(test.form.get()));
        QCOMPARE(QApplication::focusWidget(), &test.grid());
    }

    void keysMoveTheFocusedRowAndShiftExtends_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        // The expected selection holds its first and last row, both included, with the smaller
        // number on top whichever way it was extended.
        QTest::addColumn<RowSelection>("selection");
        const Qt::KeyboardModifiers none;
        QTest::addRow("Down") << 5 << int(Qt::Key_Down) << none << RowSelection{6, 6};
        QTest::addRow("Up") << 5 << int(Qt::Key_Up) << none << RowSelection{4, 4};
        QTest::addRow("Up on the first row") << 1 << int(Qt::Key_Up) << none << RowSelection{1, 1};
        QTest::addRow("Down on the last row") << kListed << int(Qt::Key_Down) << none << RowSelection{kListed, kListed};
        QTest::addRow("Home") << 20 << int(Qt::Key_Home) << none << RowSelection{1, 1};
        QTest::addRow("End") << 20 << int(Qt::Key_End) << none << RowSelection{kListed, kListed};
        // Ctrl makes no difference to Home and End here: both forms land on the first or last row.
        QTest::addRow("Ctrl+Home") << 20 << int(Qt::Key_Home) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                   << RowSelection{1, 1};
        QTest::addRow("Ctrl+End") << 20 << int(Qt::Key_End) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                  << RowSelection{kListed, kListed};
        QTest::addRow("Right stays on the row") << 5 << int(Qt::Key_Right) << none << RowSelection{5, 5};
        // Shift keeps the starting row as one end and moves the other: from 5, Down gives 5 to 6
        // and Up gives 4 to 5.
        QTest::addRow("Shift+Down") << 5 << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                    << RowSelection{5, 6};
        QTest::addRow("Shift+Up") << 5 << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                  << RowSelection{4, 5};
        QTest::addRow("Shift+Home") << 20 << int(Qt::Key_Home) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                    << RowSelection{1, 20};
        QTest::addRow("Shift+End") << 20 << int(Qt::Key_End) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                   << RowSelection{20, kListed};
    }
    void keysMoveTheFocusedRowAndShiftExtends() {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(RowSelection, selection);
        TestForm test;
        test.listNumbered(kListed);
        test.tick();
        StringGrid& grid = test.grid();
        grid.setRow(from);

        QTest::keyClick(&grid, static_cast<Qt::Key>(key), modifiers);
        QCOMPARE(grid.selection(), selection);
        // The focused row is the end that moved away from the start. Shift+Down from 5 selects {5,
        // 6}, where top is still 5, so the focus is on 6. Shift+Up selects {4, 5} and the focus is
        // on 4. For a single row both ends are the same.
        const int focused = selection.top == from && selection.bottom != from ? selection.bottom : selection.top;
        QCOMPARE(grid.row(), focused);
        QVERIFY(focusedRowIsInView(grid));
        // Rows are selected whole, so every column counts: two rows of four columns make 8
        // indexes.
        QCOMPARE(grid.selectionModel()->selectedIndexes().size(),
                 (selection.bottom - selection.top + 1) * tervane::kColumnCount);
    }

    void pageDownAndPageUpMoveByTheRowsInView() {
        TestForm test;
        test.listNumbered(kListed);
        test.tick();
        StringGrid& grid = test.grid();
        grid.setRow(1);
        // rowAt() counts data rows from 0, and adding the fixed rows turns that into a grid row
        // number.
        const int lastInView = grid.rowAt(grid.viewport()->height() - 1) + StringGrid::kFixedRows;

        QTest::keyClick(&grid, Qt::Key_PageDown);
        const int pageDown = grid.row();
        // The last row in view may be cut off, so stopping one row before it is accepted. Reaching
        // kListed would mean a jump to the end, not a page.
        QVERIFY2(pageDown >= lastInView - 1 && pageDown < kListed, qPrintable(QString::number(pageDown)));
        QCOMPARE(grid.selection(), (RowSelection{pageDown, pageDown}));
        QVERIFY(focusedRowIsInView(grid));

        QTest::keyClick(&grid, Qt::Key_PageUp);
        QCOMPARE(grid.selection(), (RowSelection{1, 1}));
        QVERIFY(focusedRowIsInView(grid));

        // Starts from row 1 again, so the extended selection must end on the very row the plain
        // Page Down reached.
        QTest::keyClick(&grid, Qt::Key_PageDown, Qt::ShiftModifier);
        QCOMPARE(grid.selection(), (RowSelection{1, pageDown}));
    }

    // Every item answers to its access key while its menu is open.
    void everyMenuItemAnswersToItsAccessKey() {
        TestForm test;
        for (QMenu* menu : {test.form->PopupMenu1, test.form->PopupMenu2}) {
            for (QAction* item : menu->actions()) {
                if (item->isSeparator()) {
                    continue;
                }
                const QChar key = accessKey(*item);
                QVERIFY2(key.isLetterOrNumber(), qPrintable(item->text()));
                // Only whether the key reaches the item: the commands have tests of their own.
                QObject::disconnect(item, &QAction::triggered, test.form.get(), nullptr);
                // The spy is attached to the item itself, so it still counts after the form's own
                // connection is gone.
                QSignalSpy chosen(item, &QAction::triggered);
                // popup() returns at once, unlike exec(), so the key can be sent from here once
                // the menu is on screen.
                menu->popup(test.form->mapToGlobal(QPoint(5, 5)));
                QVERIFY(QTest::qWaitForWindowExposed(menu));
                // toLatin1() gives 0 for a character beyond Latin-1, so access keys have to stay
                // within that range.
                QTest::keyClick(menu, key.toLatin1());
                // If two items shared a letter, QMenu would only move the highlight between them
                // and trigger neither.
                QCOMPARE(chosen.size(), 1);
                QTRY_VERIFY(!menu->isVisible());
            }
        }
    }

    void screenReadersReadTheTableItsHeaderAndItsCells() {
        TestForm test;
        // An entry holds id, parent and threads before the name, while the grid shows the name
        // before the threads: {10, 1, 3, "alpha"} reads as 10, 1, alpha, 3. The second name is
        // given as UTF-8 bytes and must be read out as one accented letter.
        test.source().entries = {{10, 1, 3, "alpha", {}}, {11, 10, 1, "caf\xc3\xa9", {}}, {12, 1, 7, "gamma", {}}};
        test.tick();
        test.grid().setRow(2);
        QAccessible::setActive(true);

        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(test.form.get());
        QVERIFY(window != nullptr);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Tervane"));

        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&test.grid());
        QVERIFY(table != nullptr);
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Processes"));
        QVERIFY(table->state().focusable);
        QAccessibleTableInterface* cells = table->tableInterface();
        QVERIFY(cells != nullptr);
        QCOMPARE(cells->rowCount(), 3);
        QCOMPARE(cells->columnCount(), 4);

        const QStringList headers = {"ID", "Parent", "Program", "Threads"};
        QStringList headerChildren;
        // The table's children include cells as well as headers, so the headers are picked by
        // role, and their order is checked too.
        for (int child = 0; child < table->childCount(); ++child) {
            if (table->child(child)->role() == QAccessible::ColumnHeader) {
                headerChildren << table->child(child)->text(QAccessible::Name);
            }
        }
        QCOMPARE(headerChildren, headers);
        const QList<QStringList> rows = {
            {"10", "1", "alpha", "3"}, {"11", "10", QStringLiteral("caf\u00e9"), "1"}, {"12", "1", "gamma", "7"}};
        for (int column = 0; column < 4; ++column) {
            QCOMPARE(cells->columnDescription(column), headers[column]);
            for (int row = 0; row < 3; ++row) {
                QAccessibleInterface* cell = cells->cellAt(row, column);
                QVERIFY(cell != nullptr);
                QCOMPARE(cell->role(), QAccessible::Cell);
                QCOMPARE(cell->text(QAccessible::Name), rows[row][column]);
                const QList<QAccessibleInterface*> header = cell->tableCellInterface()->columnHeaderCells();
                QCOMPARE(header.size(), 1);
                // The text is taken out before the interface is deleted, and the deletion comes
                // before the comparison because a failing QCOMPARE returns from the slot.
                const QString headerText = header.first()->text(QAccessible::Name);
                // Qt hands these out new and unowned.
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(header.first()));
                QCOMPARE(headerText, headers[column]);
            }
        }
        // Grid row 2, chosen above, is data row 1 here.
        QCOMPARE(cells->selectedRows(), QList<int>{1});
        QVERIFY(cells->cellAt(1, 0)->state().selected);
        QVERIFY(!cells->cellAt(0, 0)->state().selected);
        QAccessible::setActive(false);
    }
};

TERVANE_QTEST_MAIN(KeyboardAndAccessibilityTest)
#include "KeyboardAndAccessibilityTest.moc"
