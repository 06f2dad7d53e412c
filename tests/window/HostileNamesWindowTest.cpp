#include "QtTestMain.h"
// Hostile task names through the real /proc into the window's grid: what a
// row shows must stay one line of text, with its own numbers.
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
};

TERVANE_QTEST_MAIN(HostileNamesWindowTest)
#include "HostileNamesWindowTest.moc"
