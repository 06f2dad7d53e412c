#include "tests/support/TestForm.h"

#include "app/TervaneApplication.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QtTest>

using tervane::RowSelection;
using tervane::StringGrid;
using tervane::testing::TestForm;

namespace {

using tervane::kColumnId;
using tervane::kColumnProgram;

// The centre of a data row in viewport coordinates.
QPoint rowCentre(StringGrid& grid, int row) { return grid.visualRect(grid.model()->index(row - 1, 0)).center(); }

}  // namespace

class StringGridTest : public QObject {
    Q_OBJECT
private slots:
    void aRunThatChangesTheRowCountReducesTheSelectionToTheFocus_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("focus");
        QTest::addRow("growth keeps the focused row") << 5 << 2 << 4 << 7 << 4;
        QTest::addRow("cut above the focus") << 10 << 2 << 4 << 8 << 4;
        QTest::addRow("cut of the focused row") << 20 << 18 << 18 << 5 << 5;
        QTest::addRow("cut of a whole block") << 20 << 12 << 19 << 3 << 3;
        QTest::addRow("cut to nothing listed") << 6 << 3 << 5 << 0 << 1;
    }
    void aRunThatChangesTheRowCountReducesTheSelectionToTheFocus() {
        QFETCH(int, before);
        QFETCH(int, top);
        QFETCH(int, bottom);
        QFETCH(int, after);
        QFETCH(int, focus);
        TestForm test;
        QAbstractItemModelTester tester(test.grid().model());
        test.listNumbered(before);
        test.tick();
        test.grid().selectRows(top, bottom);
        QCOMPARE(test.grid().selection(), (RowSelection{top, bottom}));

        test.listNumbered(after);
        test.tick();
        QCOMPARE(test.grid().rowCount(), std::max(after, 1) + 1);
        QCOMPARE(test.grid().selection(), (RowSelection{focus, focus}));
        QCOMPARE(test.grid().row(), focus);
        const QRect focused = test.grid().visualRect(test.grid().currentIndex());
        QVERIFY(test.grid().viewport()->rect().contains(focused));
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
        QCOMPARE(test.grid().cell(kColumnId, 12), std::string("511"));
        QCOMPARE(test.grid().model()->data(test.grid().model()->index(11, 0)).toString(), QStringLiteral("511"));
    }

    void theHeaderIsNeverSelected() {
        TestForm test;
        test.listNumbered(5);
        test.tick();
        test.grid().setRow(3);
        QWidget* header = test.grid().horizontalHeader()->viewport();
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(30, 9));
        QCOMPARE(test.grid().selection(), (RowSelection{3, 3}));
        test.grid().setRow(0);
        QCOMPARE(test.grid().selection(), (RowSelection{1, 1}));
    }

    void mouseAndKeyboardSelectWholeContiguousRows() {
        TestForm test;
        test.listNumbered(10);
        test.tick();
        StringGrid& grid = test.grid();
        QWidget* viewport = grid.viewport();

        QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCentre(grid, 2));
        QCOMPARE(grid.selection(), (RowSelection{2, 2}));
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, rowCentre(grid, 5));
        QCOMPARE(grid.selection(), (RowSelection{2, 5}));
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, rowCentre(grid, 7));
        QVERIFY(grid.selection().bottom - grid.selection().top + 1 ==
                grid.selectionModel()->selectedRows().size());  // contiguous, never a toggle

        QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCentre(grid, 3));
        QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(grid.selection(), (RowSelection{3, 5}));
        QCOMPARE(grid.row(), 5);
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(grid.selection(), (RowSelection{4, 4}));

        // Dragging across rows selects all of them, whole.
        QTest::mousePress(viewport, Qt::LeftButton, {}, rowCentre(grid, 6));
        QTest::mouseMove(viewport, rowCentre(grid, 8));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, rowCentre(grid, 8));
        QCOMPARE(grid.selection(), (RowSelection{6, 8}));
        QCOMPARE(grid.selectionModel()->selectedIndexes().size(), 3 * 4);

        // A press below the last row leaves the selection where it was.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(20, viewport->height() - 3));
        QCOMPARE(grid.selection(), (RowSelection{6, 8}));
    }

    void dragingAColumnBorderResizesTheColumn() {
        TestForm test;
        QWidget* header = test.grid().horizontalHeader()->viewport();
        const int border = test.grid().horizontalHeader()->sectionViewportPosition(0) + test.grid().colWidth(0) - 1;
        QTest::mousePress(header, Qt::LeftButton, {}, QPoint(border, 9));
        const QPoint to(border + 30, 9);
        QMouseEvent drag(QEvent::MouseMove, to, header->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(header, &drag);
        QTest::mouseRelease(header, Qt::LeftButton, {}, to);
        QCOMPARE(test.grid().colWidth(0), 92);
    }

    void cellsKeepTheirBytesAndShowReadableText_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addRow("plain") << QByteArray("bash") << QStringLiteral("bash");
        QTest::addRow("utf-8") << QByteArray("caf\xc3\xa9") << QStringLiteral("caf\u00e9");
        QTest::addRow("invalid utf-8") << QByteArray(
                                              "a\xff"
                                              "b")
                                       << QStringLiteral("a\ufffdb");
        QTest::addRow("newline") << QByteArray("two\nlines") << QStringLiteral("two\ufffdlines");
        QTest::addRow("tab and escape") << QByteArray("a\tb\x1b") << QStringLiteral("a\ufffdb\ufffd");
    }
    void cellsKeepTheirBytesAndShowReadableText() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        TestForm test;
        const std::string name(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        test.listed->entries = {{5, 1, 1, name, {}}};
        test.tick();
        QCOMPARE(test.grid().cell(kColumnProgram, 1), name);
        QCOMPARE(test.grid().model()->data(test.grid().model()->index(0, kColumnProgram)).toString(), shown);
    }
};

int main(int argc, char** argv) {
    tervane::TervaneApplication application(argc, argv);
    StringGridTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "StringGridTest.moc"
