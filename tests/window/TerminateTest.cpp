#include "ChildOnlyProcessControl.h"
#include "ChildProcess.h"
#include "OwnChildrenSnapshotSource.h"
#include "QtTestMain.h"
#include "TestForm.h"

#include "platform/PlatformBackends.h"

#include <QAction>
#include <QHeaderView>
#include <QtTest>

#include <set>
#include <vector>

using tervane::kColumnId;
using tervane::testing::ChildOnlyProcessControl;
using tervane::testing::ChildProcess;
using tervane::testing::OwnChildrenSnapshotSource;
using tervane::testing::TestForm;

namespace {

// A window that lists only this test's children and can signal only them.
struct ChildrenForm {
    explicit ChildrenForm(const std::vector<ChildProcess*>& children) {
        std::set<std::uint32_t> pids;
        for (const ChildProcess* child : children) {
            pids.insert(static_cast<std::uint32_t>(child->pid()));
        }
        auto control = std::make_unique<ChildOnlyProcessControl>(*backends.processControl, pids);
        guard = control.get();
        test.emplace(std::make_unique<OwnChildrenSnapshotSource>(std::move(backends.snapshotSource)),
                     std::move(control));
    }

    // Every selected row must name one of our children before a real command.
    bool selectionNamesOnly(const std::vector<ChildProcess*>& children) {
        const tervane::RowSelection selected = test->grid().selection();
        for (int row = selected.top; row <= selected.bottom; ++row) {
            const std::string id = test->grid().cell(kColumnId, row);
            bool ours = false;
            for (const ChildProcess* child : children) {
                ours = ours || id == std::to_string(child->pid());
            }
            if (!ours) {
                return false;
            }
        }
        return true;
    }

    int rowOf(const ChildProcess& child) {
        for (int row = 1; row < test->grid().rowCount(); ++row) {
            if (test->grid().cell(kColumnId, row) == std::to_string(child.pid())) {
                return row;
            }
        }
        return -1;
    }

    tervane::PlatformBackends backends = tervane::makePlatformBackends();
    ChildOnlyProcessControl* guard = nullptr;
    std::optional<TestForm> test;
};

// What a real double-click delivers: press, release, double-click, release.
void doubleClick(QWidget* widget, QPoint at) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

}  // namespace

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

        window.test->grid().selectRows(1, 3);
        QVERIFY(window.selectionNamesOnly({&a, &b, &c}));
        window.test->form->Terminate1->trigger();

        QVERIFY(a.killedBySigkill());
        QVERIFY(b.killedBySigkill());
        QVERIFY(c.killedBySigkill());
        QCOMPARE(window.guard->terminations, 3);
        QVERIFY(window.guard->refused.empty());
    }

    void blankAndStaleRowsAreSkippedAndTheLiveChildEnded() {
        ChildProcess ended = ChildProcess::exitedZombie();
        ChildProcess live = ChildProcess::idle();
        ChildrenForm window({&ended, &live});
        tervane::StringGrid& grid = window.test->grid();
        // A table as a refresh some time ago left it.
        grid.setRowCount(4);
        for (int column = 0; column < tervane::kColumnCount; ++column) {
            grid.setCell(column, 1, "");
        }
        grid.setCell(kColumnId, 2, std::to_string(ended.pid()));
        grid.setCell(kColumnId, 3, std::to_string(live.pid()));
        grid.selectRows(1, 3);
        QCOMPARE(grid.selection(), (tervane::RowSelection{1, 3}));

        const std::vector<std::uint32_t> rowsOpened{static_cast<std::uint32_t>(ended.pid()),
                                                    static_cast<std::uint32_t>(live.pid())};
        window.test->form->sgProcsDblClick(window.test->form->Terminate1);

        QVERIFY(live.killedBySigkill());
        const int endedStatus = ended.reap();
        QVERIFY(WIFEXITED(endedStatus) && WEXITSTATUS(endedStatus) == 0);
        // The blank row never reached the control; nothing outside our children did.
        QCOMPARE(window.guard->opened, rowsOpened);
        QVERIFY(window.guard->refused.empty());
    }

    void aDoubleClickAnywhereOnTheGridActsOnTheSelection_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("endedRow");
        QTest::addRow("header row") << "header" << 1;
        QTest::addRow("column border in the header") << "border" << 1;
        QTest::addRow("empty area below the last row") << "below" << 1;
        QTest::addRow("right of the last column") << "right" << 1;
        QTest::addRow("second data row, which the first click selects") << "row2" << 2;
    }
    void aDoubleClickAnywhereOnTheGridActsOnTheSelection() {
        QFETCH(QString, where);
        QFETCH(int, endedRow);
        ChildProcess first = ChildProcess::idle();
        ChildProcess second = ChildProcess::idle();
        ChildrenForm window({&first, &second});
        window.test->tick();
        tervane::StringGrid& grid = window.test->grid();
        QCOMPARE(grid.rowCount(), 3);
        grid.setRow(1);

        QWidget* header = grid.horizontalHeader()->viewport();
        QWidget* rows = grid.viewport();
        const QRect secondRow = grid.visualRect(grid.model()->index(1, 0));
        QVERIFY(window.selectionNamesOnly({&first, &second}));
        if (where == "header") {
            doubleClick(header, QPoint(100, 9));
        } else if (where == "border") {
            doubleClick(header, QPoint(grid.colWidth(0) - 1, 9));
        } else if (where == "below") {
            doubleClick(rows, QPoint(40, secondRow.bottom() + 30));
        } else if (where == "right") {
            doubleClick(rows, QPoint(grid.columnViewportPosition(3) + grid.colWidth(3) + 3, 5));
        } else {
            doubleClick(rows, secondRow.center());
        }

        ChildProcess& ended = endedRow == 1 ? first : second;
        ChildProcess& spared = endedRow == 1 ? second : first;
        QVERIFY(ended.killedBySigkill());
        QVERIFY(spared.alive());
        QCOMPARE(window.guard->terminations, 1);
        QCOMPARE(grid.colWidth(0), 62);  // a border double-click does not fit the column
    }
};

TERVANE_QTEST_MAIN(TerminateTest)
#include "TerminateTest.moc"
