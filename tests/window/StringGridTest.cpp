/*
 * Drives a TestForm's grid with process lists, mouse, wheel and keys, then checks what the grid
 * reports and what the view draws. Rows are counted as the grid counts them, with the header as
 * row 0, so grid row r is model row r - 1. The usual path is listNumbered to set up the source,
 * tick to bring the list into the grid, a change of selection or scroll, and often a second list
 * and tick. The view's own state is read by shownBy and the grid's by rowsOf, so that the two can
 * be compared as one value.
 */
#include "QtTestMain.h"
#include "TestForm.h"
#include "tests/window/DisplayTextRows.h"

#include "qt/window/TervaneApplication.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QtTest>

using tervane::RowSelection;
using tervane::StringGrid;
using tervane::testing::TestForm;
using tervane::testing::visible;

namespace {

using tervane::kColumnId;
using tervane::kColumnProgram;

// The centre of a data row in viewport coordinates.
QPoint rowCentre(StringGrid& grid, int row) { return grid.visualRect(grid.model()->index(row - 1, 0)).center(); }

// What the view draws: the highlighted rows, the focused cell's row and the
// row right under the header, as grid rows.
struct Shown {
    // Both ends are inclusive grid rows. 0 to -1 stands for nothing highlighted, and -1 to -1 for
    // highlighted rows that do not form one block.
    RowSelection highlighted;
    int focused;
    int top;
    // The y of the top row in the viewport. Anything but 0 means the view stands between two rows.
    int topEdge;
    friend bool operator==(const Shown&, const Shown&) = default;
};

// Uses only the selection model, the current index and the view's geometry, never the grid's
// selection(), row() or topRow(). Asking those would make the comparison with rowsOf prove
// nothing.
Shown shownBy(StringGrid& grid) {
    const QModelIndexList rows = grid.selectionModel()->selectedRows();
    RowSelection highlighted{0, -1};
    if (!rows.isEmpty()) {
        // Starts from the far ends, so that the first row replaces both. With 40 rows listed and
        // model rows 11 to 18 highlighted, top goes from 41 to 12 and bottom from 0 to 19.
        highlighted = {grid.rowCount(), 0};
        for (const QModelIndex& index : rows) {
            highlighted.top = std::min(highlighted.top, index.row() + 1);
            highlighted.bottom = std::max(highlighted.bottom, index.row() + 1);
        }
        // A gap makes the span longer than the count: grid rows 2, 3 and 5 are three rows, but 5 -
        // 2 + 1 is 4.
        if (rows.size() != highlighted.bottom - highlighted.top + 1) {
            highlighted = {-1, -1};  // not one block
        }
    }
    const int top = grid.rowAt(0) + 1;
    return {highlighted, grid.currentIndex().row() + 1, top, grid.visualRect(grid.model()->index(top - 1, 0)).top()};
}

// The grid names only whole rows, so the expected top edge is always 0. A view scrolled by part of
// a row then differs from this even if all the row numbers agree.
Shown rowsOf(StringGrid& grid) { return {grid.selection(), grid.row(), grid.topRow(), 0}; }

// QCOMPARE finds this overload through the namespace of Shown and prints both sides with it when
// they differ. The text is allocated by QTest::toString, and QCOMPARE deletes it.
char* toString(const Shown& shown) {
    return QTest::toString(QStringLiteral("rows %1-%2, focus %3, top %4 at y %5")
                               .arg(shown.highlighted.top)
                               .arg(shown.highlighted.bottom)
                               .arg(shown.focused)
                               .arg(shown.top)
                               .arg(shown.topEdge));
}

// Each value selects one case in theViewDrawsTheGridsRows, so a new value needs a case there and a
// data row.
enum class Change { Refresh, ShiftPageDown, DragPastTheBottom, RightPress, WheelThenDown, RightKeyOnABlock };

}  // namespace

// QtTest runs a slot once for each row of the slot with the same name and "_data". Every test
// builds its own TestForm, so no selection or scroll position passes from one run to the next.
class StringGridTest : public QObject {
    Q_OBJECT
private slots:
    // The expected focus is the bottom of the old block, cut to the rows that remain. Block 12-19
    // cut to 3 rows gives 3, and block 2-4 grown from 5 to 7 rows stays at 4.
    void aRunThatChangesTheRowCountReducesTheSelectionToTheFocus_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<int>("topRow");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("focus");
        QTest::addRow("growth keeps the focused row") << 5 << 2 << 4 << 1 << 7 << 4;
        QTest::addRow("cut above the focus") << 10 << 2 << 4 << 1 << 8 << 4;
        QTest::addRow("cut of the focused row") << 20 << 18 << 18 << 10 << 5 << 5;
        QTest::addRow("cut of a whole block") << 20 << 12 << 19 << 9 << 3 << 3;
        // With no process listed the grid still keeps one data row, so the focus lands on row 1
        // and not on the header.
        QTest::addRow("cut to nothing listed") << 6 << 3 << 5 << 1 << 0 << 1;
        // The focused row out of view when the count changes.
        QTest::addRow("growth, focus above the view") << 40 << 3 << 3 << 20 << 60 << 3;
        QTest::addRow("growth, focus below the view") << 40 << 35 << 35 << 1 << 45 << 35;
        QTest::addRow("cut, focus below the view") << 40 << 30 << 30 << 1 << 35 << 30;
        QTest::addRow("cut, block above the view") << 40 << 2 << 4 << 20 << 38 << 4;
        QTest::addRow("cut of the focused row below the view") << 40 << 39 << 39 << 1 << 30 << 30;
    }
    void aRunThatChangesTheRowCountReducesTheSelectionToTheFocus() {
        QFETCH(int, before);
        QFETCH(int, top);
        QFETCH(int, bottom);
        QFETCH(int, topRow);
        QFETCH(int, after);
        QFETCH(int, focus);
        TestForm test;
        // Attached before the first tick, so that it checks the model's signals and indexes
        // through both changes of the row count.
        QAbstractItemModelTester tester(test.grid().model());
        test.listNumbered(before);
        test.tick();
        test.grid().selectRows(top, bottom);
        // Scrolling comes after selecting, since it has to leave the focus out of view in some
        // rows: a focus on row 3 with row 20 on top lies above the view. The check below makes
        // sure the scroll took hold.
        test.grid().setTopRow(topRow);
        QCOMPARE(test.grid().topRow(), topRow);
        QCOMPARE(test.grid().selection(), (RowSelection{top, bottom}));

        test.listNumbered(after);
        test.tick();
        // The header counts as a row and at least one data row remains: 7 processes give 8 rows,
        // none gives 2.
        QCOMPARE(test.grid().rowCount(), std::max(after, 1) + 1);
        QCOMPARE(test.grid().selection(), (RowSelection{focus, focus}));
        QCOMPARE(test.grid().row(), focus);
        const QRect focused = test.grid().visualRect(test.grid().currentIndex());
        // The focused cell must be in view in full, even where it was scrolled out before the
        // count changed.
        QVERIFY(test.grid().viewport()->rect().contains(focused));
        // Whole rows still: the top row starts right under the header.
        QCOMPARE(test.grid().visualRect(test.grid().model()->index(test.grid().topRow() - 1, 0)).top(), 0);
    }

    void aRunWithTheSameRowCountKeepsSelectionAndScroll() {
        TestForm test;
        QAbstractItemModelTester tester(test.grid().model());
        test.listNumbered(40);
        test.tick();
        test.grid().selectRows(12, 14);
        test.grid().setTopRow(10);
        QCOMPARE(test.grid().topRow(), 10);

        test.listNumbered(40, 500);  // other processes in the same rows
        test.tick();
        QCOMPARE(test.grid().selection(), (RowSelection{12, 14}));
        QCOMPARE(test.grid().topRow(), 10);
        // Ids now start at 500, so row 12 shows 500 + 11. Without this check, a refresh that did
        // nothing would also keep the selection and the scroll position. The model is asked as
        // well, because the view draws from it.
        QCOMPARE(test.grid().cell(kColumnId, 12), std::string("511"));
        QCOMPARE(test.grid().model()->data(test.grid().model()->index(11, 0)).toString(), QStringLiteral("511"));
    }

    // Whatever moves the selection or the rows, the view draws exactly the
    // selection, focus and top row the grid reports, never a stale one.
    void theViewDrawsTheGridsRows_data() {
        QTest::addColumn<Change>("change");
        // Only the Refresh case reads this. The other rows carry 40, the count already listed.
        QTest::addColumn<int>("rowsAfter");
        // The refresh cases select rows 12-19 first, so 15 rows cut through the block and 60 leave
        // all of it in range.
        QTest::addRow("a block cut by a refresh") << Change::Refresh << 15;
        QTest::addRow("a block grown by a refresh") << Change::Refresh << 60;
        QTest::addRow("Shift+PageDown") << Change::ShiftPageDown << 40;
        QTest::addRow("a drag below the last row in view") << Change::DragPastTheBottom << 40;
        QTest::addRow("a right press on a row") << Change::RightPress << 40;
        QTest::addRow("the wheel, then Down") << Change::WheelThenDown << 40;
        QTest::addRow("Right on a block") << Change::RightKeyOnABlock << 40;
    }
    void theViewDrawsTheGridsRows() {
        QFETCH(Change, change);
        QFETCH(int, rowsAfter);
        TestForm test;
        test.listNumbered(40);
        test.tick();
        StringGrid& grid = test.grid();
        QWidget* viewport = grid.viewport();
        grid.setRow(12);
        // Rows 9, 10 and 11 stand above the focus, so row 12 is the fourth in view.
        grid.setTopRow(9);
        // The user sees the rows scrolled before pressing.
        QCoreApplication::processEvents();
        // Three row heights under the bottom edge, so the drag ends outside the viewport.
        const QPoint belowTheView(20, viewport->height() + 3 * StringGrid::kRowPitch);
        switch (change) {
        case Change::Refresh:
            grid.selectRows(12, 19);
            test.listNumbered(rowsAfter);
            test.tick();
            break;
        case Change::ShiftPageDown:
            QTest::keyClick(&grid, Qt::Key_PageDown, Qt::ShiftModifier);
            break;
        case Change::DragPastTheBottom: {
            QTest::mousePress(viewport, Qt::LeftButton, {}, rowCentre(grid, 12));
            // A move has no button as its cause but lists the left one as held down. The held
            // button is what makes it a drag and not a hover.
            QMouseEvent drag(QEvent::MouseMove, belowTheView, viewport->mapToGlobal(belowTheView), Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(viewport, &drag);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, belowTheView);
            break;
        }
        case Change::RightPress:
            QTest::mousePress(viewport, Qt::RightButton, {}, rowCentre(grid, 14));
            QTest::mouseRelease(viewport, Qt::RightButton, {}, rowCentre(grid, 14));
            // The right press itself moves the selection from row 12 to row 14, before any command
            // is chosen.
            QCOMPARE(grid.selection(), (RowSelection{14, 14}));
            break;
        case Change::WheelThenDown: {
            const QPoint at = rowCentre(grid, 12);
            // One wheel notch is 120 units, and negative is downwards, so this turns the wheel
            // three notches down.
            QWheelEvent wheel(at, viewport->mapToGlobal(at), {}, QPoint(0, -3 * 120), Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            // Row 12 has to leave the view while it stays selected. Down then goes to row 13,
            // counted from the focus and not from the new top row, and the last check of this test
            // wants that row back in view.
            QVERIFY(grid.topRow() > 12);
            QTest::keyClick(&grid, Qt::Key_Down);
            QCOMPARE(grid.selection(), (RowSelection{13, 13}));
            break;
        }
        case Change::RightKeyOnABlock:
            grid.selectRows(12, 15);
            QTest::keyClick(&grid, Qt::Key_Right);
            break;
        }
        // Lets posted events and delayed layout finish, so that the geometry read next is current.
        QCoreApplication::processEvents();
        QCOMPARE(shownBy(grid), rowsOf(grid));
        QVERIFY(viewport->rect().contains(grid.visualRect(grid.currentIndex())));
    }

    // A refresh draws again only the rows in view whose cells changed: a
    // row count that changes below the view, or cells that change there,
    // draw no row at all.
    void aRefreshDrawsOnlyTheRowsInViewThatChanged_data() {
        QTest::addColumn<int>("rowsAfter");
        // 0 leaves every cell alone. Otherwise it is the grid row whose thread count is altered
        // before the second tick.
        QTest::addColumn<int>("changedRow");
        QTest::addColumn<int>("drawnRow");  // 0: nothing drawn
        QTest::addRow("nothing changed") << 40 << 0 << 0;
        QTest::addRow("a row added below the view") << 41 << 0 << 0;
        QTest::addRow("a row gone below the view") << 39 << 0 << 0;
        QTest::addRow("a cell changed below the view") << 40 << 30 << 0;
        QTest::addRow("a cell changed in view") << 40 << 5 << 5;
    }
    void aRefreshDrawsOnlyTheRowsInViewThatChanged() {
        QFETCH(int, rowsAfter);
        QFETCH(int, changedRow);
        QFETCH(int, drawnRow);
        TestForm test;
        test.listNumbered(40);
        test.tick();
        // A window that is not exposed gets no paint events, and the rows that expect no drawing
        // would pass without proof. The first drawing is then processed before the filter is
        // installed, so it is not counted.
        QVERIFY(QTest::qWaitForWindowExposed(test.form.get()));
        QCoreApplication::processEvents();

        // Joins the regions of all paint events the viewport receives. Returning false lets the
        // viewport handle each event as usual.
        struct PaintedRegion : QObject {
            QRegion painted;
            bool eventFilter(QObject* /*watched*/, QEvent* event) override {
                if (event->type() == QEvent::Paint) {
                    painted += static_cast<QPaintEvent*>(event)->region();
                }
                return false;
            }
        } paints;
        test.grid().viewport()->installEventFilter(&paints);
        test.listNumbered(rowsAfter);
        if (changedRow > 0) {
            // Entries count from 0, so grid row 5 is entry 4. The change is made after
            // listNumbered, on the list that the next tick reads.
            test.source().entries[static_cast<std::size_t>(changedRow - 1)].threadCount = 7;
        }
        test.tick();
        QCoreApplication::processEvents();
        test.grid().viewport()->removeEventFilter(&paints);

        if (drawnRow == 0) {
            QVERIFY2(paints.painted.isEmpty(), "rows were drawn");
        } else {
            const QRect row = test.grid().visualRect(test.grid().model()->index(drawnRow - 1, 0));
            QCOMPARE(paints.painted.boundingRect().top(), row.top());
            // Exactly one row high: drawing a neighbour as well would make the region at least two
            // rows high.
            QCOMPARE(paints.painted.boundingRect().height(), StringGrid::kRowPitch);
        }
    }

    void theHeaderIsNeverSelected() {
        TestForm test;
        test.listNumbered(5);
        test.tick();
        test.grid().setRow(3);
        QWidget* header = test.grid().horizontalHeader()->viewport();
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(30, 9));
        QCOMPARE(test.grid().selection(), (RowSelection{3, 3}));
        // Row 0 is the header, so the request is moved to row 1, the first data row.
        test.grid().setRow(0);
        QCOMPARE(test.grid().selection(), (RowSelection{1, 1}));
    }

    void mouseAndKeyboardSelectWholeContiguousRows() {
        TestForm test;
        // Ten rows have to leave blank space at the bottom of the viewport, because the last press
        // of this test must land below them.
        test.listNumbered(10);
        test.tick();
        StringGrid& grid = test.grid();
        QWidget* viewport = grid.viewport();

        QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCentre(grid, 2));
        QCOMPARE(grid.selection(), (RowSelection{2, 2}));
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, rowCentre(grid, 5));
        QCOMPARE(grid.selection(), (RowSelection{2, 5}));
        // Adding row 7 to rows 2-5 as a toggle would give five selected rows in a span of six. The
        // check accepts any block without gaps.
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, rowCentre(grid, 7));
        QVERIFY(grid.selection().bottom - grid.selection().top + 1 ==
                grid.selectionModel()->selectedRows().size());  // contiguous, never a toggle

        QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCentre(grid, 3));
        QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(grid.selection(), (RowSelection{3, 5}));
        QCOMPARE(grid.row(), 5);
        // Without Shift the block collapses, and the step counts from the focus at its moving end:
        // from 5 to 4, not from 3 to 2.
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(grid.selection(), (RowSelection{4, 4}));

        // Dragging across rows selects all of them, whole.
        QTest::mousePress(viewport, Qt::LeftButton, {}, rowCentre(grid, 6));
        QTest::mouseMove(viewport, rowCentre(grid, 8));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, rowCentre(grid, 8));
        QCOMPARE(grid.selection(), (RowSelection{6, 8}));
        // Three rows of four columns make twelve cells, so no row is selected in part.
        QCOMPARE(grid.selectionModel()->selectedIndexes().size(), 3 * 4);

        // A press below the last row leaves the selection where it was.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(20, viewport->height() - 3));
        QCOMPARE(grid.selection(), (RowSelection{6, 8}));
    }

    void dragingAColumnBorderResizesTheColumn() {
        TestForm test;
        QWidget* header = test.grid().horizontalHeader()->viewport();
        // The last pixel of the first column, where a press takes hold of the border.
        const int border = test.grid().horizontalHeader()->sectionViewportPosition(0) + test.grid().colWidth(0) - 1;
        QTest::mousePress(header, Qt::LeftButton, {}, QPoint(border, 9));
        const QPoint to(border + 30, 9);
        QMouseEvent drag(QEvent::MouseMove, to, header->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(header, &drag);
        QTest::mouseRelease(header, Qt::LeftButton, {}, to);
        // The column starts 62 wide, and the drag adds 30.
        QCOMPARE(test.grid().colWidth(0), 92);
    }

    void cellsKeepTheirBytesAndShowReadableText_data() {
        tervane::testing::addDisplayTextRows();
        tervane::testing::addCodePointRows();
    }
    void cellsKeepTheirBytesAndShowReadableText() {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        TestForm test;
        // The length is passed on its own, so that a zero byte inside a name does not cut it
        // short.
        const std::string bytes(name.constData(), static_cast<std::size_t>(name.size()));
        test.source().entries = {{5, 1, 1, bytes, {}}};
        test.tick();
        QCOMPARE(test.grid().cell(kColumnProgram, 1), bytes);
        const QModelIndex program = test.grid().model()->index(0, kColumnProgram);
        // The grid's cell keeps the raw bytes, while the text drawn and the text given to
        // assistive tools must both be the readable form.
        for (const int role : {int(Qt::DisplayRole), int(Qt::AccessibleTextRole)}) {
            QCOMPARE(visible(test.grid().model()->data(program, role).toString()), visible(shown));
        }
    }

    // A right-to-left language turns the window, but not the table: columns
    // keep their order and cells are drawn from the left.
    void theTableStaysLeftToRightInARightToLeftLanguage() {
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        TestForm test;
        // The direction belongs to the whole application. It is put back before the first check,
        // because a failing QCOMPARE returns at once and would leave it set for later tests.
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        test.listNumbered(3);
        test.tick();
        StringGrid& grid = test.grid();
        QCOMPARE(grid.layoutDirection(), Qt::LeftToRight);
        QCOMPARE(grid.horizontalHeader()->layoutDirection(), Qt::LeftToRight);
        // Laid out from right to left, the first column would stand at the right edge and not at
        // 0.
        QCOMPARE(grid.visualRect(grid.model()->index(0, 0)).left(), 0);
        QCOMPARE(grid.horizontalHeader()->sectionViewportPosition(0), 0);
    }
};

TERVANE_QTEST_MAIN(StringGridTest)
#include "StringGridTest.moc"
