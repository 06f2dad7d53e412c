#include "QtTestMain.h"
// Hostile task names through the real /proc into the window's grid: what a
// row shows must stay one line of text, with its own numbers, and must not
// look like another name.
#include "ChildProcess.h"
#include "OwnChildrenSnapshotSource.h"
#include "TestForm.h"
#include "tests/window/DisplayTextRows.h"

#include "platform/PlatformBackends.h"
#include "qt/window/TervaneApplication.h"

#include <QtTest>

#include <sys/prctl.h>
#include <unistd.h>

using tervane::kColumnId;
using tervane::kColumnParent;
using tervane::kColumnProgram;
using tervane::kColumnThreads;
using tervane::testing::ChildProcess;
using tervane::testing::forkWaitingChild;
using tervane::testing::OwnChildrenSnapshotSource;
using tervane::testing::RecordingProcessControl;
using tervane::testing::TestForm;
using tervane::testing::visible;

namespace {

// Characters that would break a row or drive a terminal.
bool breaksALine(QChar c) {
    return c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
           c.category() == QChar::Separator_Paragraph;
}

// The grid row showing process `pid`, or 0.
int rowOf(tervane::StringGrid& grid, pid_t pid) {
    for (int row = 1; row < grid.rowCount(); ++row) {
        if (grid.cell(kColumnId, row) == std::to_string(pid)) {
            return row;
        }
    }
    return 0;
}

// The Program cell of `row` as drawn, within its grid lines.
QImage drawnProgramCell(tervane::StringGrid& grid, int row) {
    const QRect cell = grid.visualRect(grid.model()->index(row - 1, kColumnProgram)).adjusted(0, 0, -1, -1);
    return grid.viewport()->grab(cell).toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class HostileNamesWindowTest : public QObject {
    Q_OBJECT
private slots:
    void aHostileNameShowsAsOneLineInItsOwnRow_data() { tervane::testing::addDisplayTextRows(); }
    void aHostileNameShowsAsOneLineInItsOwnRow() {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        ChildProcess child = forkWaitingChild([&name] { return ::prctl(PR_SET_NAME, name.constData(), 0, 0, 0) == 0; });
        QVERIFY(child.running());
        TestForm test(std::make_unique<OwnChildrenSnapshotSource>(tervane::makePlatformBackends().snapshotSource),
                      std::make_unique<RecordingProcessControl>());
        test.tick();

        tervane::StringGrid& grid = test.grid();
        QCOMPARE(grid.rowCount(), 2);
        QCOMPARE(grid.cell(kColumnId, 1), std::to_string(child.pid()));
        QCOMPARE(grid.cell(kColumnParent, 1), std::to_string(::getpid()));
        QCOMPARE(grid.cell(kColumnThreads, 1), std::string("1"));
        // The cell keeps the bytes the kernel kept, for "Hide Selected" to match them.
        QCOMPARE(grid.cell(kColumnProgram, 1), name.toStdString());

        const QModelIndex program = grid.model()->index(0, kColumnProgram);
        for (const int role : {int(Qt::DisplayRole), int(Qt::AccessibleTextRole)}) {
            const QString text = grid.model()->data(program, role).toString();
            QCOMPARE(visible(text), visible(shown));
            for (const QChar c : text) {
                QVERIFY2(!breaksALine(c), qPrintable(visible(text)));
            }
        }
        // Drawn, the name needs no more height than the digits beside it.
        const QModelIndex id = grid.model()->index(0, kColumnId);
        QCOMPARE(grid.sizeHintForIndex(program).height(), grid.sizeHintForIndex(id).height());
    }

    // Two processes side by side, one named NAME: drawn, the other must not
    // look like it. Two of the same name draw alike, or the comparison
    // proves nothing.
    void aNameWithABlankAtEitherEndIsDrawnUnlikeTheNameWithout_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("alike");
        QTest::addRow("the same name") << QByteArray("NAME") << true;
        QTest::addRow("trailing space") << QByteArray("NAME ") << false;
        QTest::addRow("leading space") << QByteArray(" NAME") << false;
        QTest::addRow("trailing no-break space") << QByteArray("NAME\xc2\xa0") << false;
        QTest::addRow("trailing ideographic space") << QByteArray("NAME\xe3\x80\x80") << false;
        QTest::addRow("trailing Braille blank") << QByteArray("NAME\xe2\xa0\x80") << false;
        QTest::addRow("trailing en space") << QByteArray("NAME\xe2\x80\x82") << false;
    }
    void aNameWithABlankAtEitherEndIsDrawnUnlikeTheNameWithout() {
        QFETCH(QByteArray, name);
        QFETCH(bool, alike);
        // The first row is highlighted: it holds a third process.
        ChildProcess first = forkWaitingChild([] { return ::prctl(PR_SET_NAME, "first", 0, 0, 0) == 0; });
        ChildProcess plain = forkWaitingChild([] { return ::prctl(PR_SET_NAME, "NAME", 0, 0, 0) == 0; });
        ChildProcess other = forkWaitingChild([&name] { return ::prctl(PR_SET_NAME, name.constData(), 0, 0, 0) == 0; });
        QVERIFY(first.running() && plain.running() && other.running());
        TestForm test(std::make_unique<OwnChildrenSnapshotSource>(tervane::makePlatformBackends().snapshotSource),
                      std::make_unique<RecordingProcessControl>());
        test.tick();
        QCoreApplication::processEvents();

        tervane::StringGrid& grid = test.grid();
        const int plainRow = rowOf(grid, plain.pid());
        const int otherRow = rowOf(grid, other.pid());
        QVERIFY(plainRow > 0 && otherRow > 0);
        QCOMPARE(grid.cell(kColumnProgram, otherRow), name.toStdString());
        const tervane::RowSelection selected = grid.selection();
        for (const int row : {plainRow, otherRow}) {
            QVERIFY2(row < selected.top || row > selected.bottom, "both rows must be drawn unhighlighted");
        }
        const QImage drawnPlain = drawnProgramCell(grid, plainRow);
        const QImage drawnOther = drawnProgramCell(grid, otherRow);
        QVERIFY(!drawnPlain.isNull() && drawnPlain.size() == drawnOther.size());
        QCOMPARE(drawnOther == drawnPlain, alike);
    }

    // A name of blanks only draws something: not an empty cell.
    void aNameOfBlanksOnlyIsDrawnUnlikeAnEmptyCell() {
        ChildProcess first = forkWaitingChild([] { return ::prctl(PR_SET_NAME, "first", 0, 0, 0) == 0; });
        ChildProcess blanks = forkWaitingChild([] { return ::prctl(PR_SET_NAME, "   ", 0, 0, 0) == 0; });
        QVERIFY(first.running() && blanks.running());
        TestForm test(std::make_unique<OwnChildrenSnapshotSource>(tervane::makePlatformBackends().snapshotSource),
                      std::make_unique<RecordingProcessControl>());
        test.tick();
        QCoreApplication::processEvents();

        tervane::StringGrid& grid = test.grid();
        const int row = rowOf(grid, blanks.pid());
        QVERIFY(row > 0);
        QCOMPARE(grid.cell(kColumnProgram, row), std::string("   "));
        const tervane::RowSelection selected = grid.selection();
        QVERIFY2(row < selected.top || row > selected.bottom, "the row must be drawn unhighlighted");
        const QImage drawn = drawnProgramCell(grid, row);
        QVERIFY(!drawn.isNull());
        bool onlyBackground = true;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                onlyBackground = onlyBackground && drawn.pixel(x, y) == drawn.pixel(0, 0);
            }
        }
        QVERIFY2(!onlyBackground, "the cell is drawn empty");
    }
};

TERVANE_QTEST_MAIN(HostileNamesWindowTest)
#include "HostileNamesWindowTest.moc"
