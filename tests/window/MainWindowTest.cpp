/*
 * Checks the main window from its blank start through its ticks: the first read, the layout, both
 * popup menus and hiding programs by name. Slots that need rows list made-up entries, apart from
 * one that reads the real process list and waits for the window's own timer. Hiding and showing
 * change HideList at once, but the grid follows only at the next tick, so the order of trigger,
 * tick and check matters. Form1 and HideList are globals, read here only while a TestForm is
 * alive.
 */
#include "QtTestMain.h"
#include "TestForm.h"

#include "platform/PlatformBackends.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

using tervane::testing::TestForm;

namespace {

// Turns a menu into a list that can be compared in one go: a separator becomes "-" and "E&xit"
// becomes "Exit". The '&' is removed from a copy, so the item keeps its access key.
QStringList captions(const QMenu& menu) {
    QStringList texts;
    for (const QAction* item : menu.actions()) {
        texts << (item->isSeparator() ? QStringLiteral("-") : QString(item->text()).remove(QLatin1Char('&')));
    }
    return texts;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsTitleHeadersAndOneSelectedBlankRowBeforeTheFirstTick() {
        // Processes to list: a refresh run at once would show them.
        auto source = std::make_unique<tervane::testing::ListedSnapshotSource>();
        source->entries = {{10, 1, 1, "alpha", {}}, {11, 1, 1, "beta", {}}};
        // Taken before the pointer is moved away. The object itself stays where it is, so the
        // reference is good for as long as its new owner keeps it.
        const tervane::testing::ListedSnapshotSource& listed = *source;
        TestForm test(std::move(source), std::make_unique<tervane::testing::RecordingProcessControl>());
        // Gives anything queued by the constructor a chance to run, so that a count of 0 means no
        // read was started.
        QCoreApplication::processEvents();
        QCOMPARE(listed.snapshotsTaken, 0);
        TForm1& form = *test.form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Tervane"));
        QCOMPARE(Form1, &form);
        QVERIFY(HideList != nullptr);
        QCOMPARE(HideList->count(), 0);
        const char* headers[] = {"ID", "Parent", "Program", "Threads"};
        for (int column = 0; column < 4; ++column) {
            QCOMPARE(test.grid().cell(column, 0), std::string(headers[column]));
            // The captions are held to the same text in two places: row 0 of the grid's cells and
            // the model's horizontal header.
            QCOMPARE(test.grid().model()->headerData(column, Qt::Horizontal).toString(),
                     QString::fromLatin1(headers[column]));
            QCOMPARE(test.grid().cell(column, 1), std::string());
        }
        // The count includes the header, so 2 means the header and one blank row. A list of
        // exactly one process has the same count, which is why the cells are checked as well.
        QCOMPARE(test.grid().rowCount(), 2);
        QCOMPARE(test.grid().selection().top, 1);
        QCOMPARE(test.grid().selection().bottom, 1);
        QCOMPARE(test.grid().row(), 1);
        QCOMPARE(test.grid().topRow(), 1);
        // The model leaves the header out, so its row 0 is grid row 1.
        QVERIFY(test.grid().selectionModel()->isRowSelected(0, {}));
        QVERIFY(form.Timer1->isActive());
    }

    void theTableStaysBlankUntilTheTimersFirstEventThenListsProcesses() {
        TestForm test;
        test.listNumbered(3);
        QSignalSpy timeouts(test.form->Timer1, &QTimer::timeout);
        QCoreApplication::processEvents();
        QCOMPARE(test.grid().rowCount(), 2);
        QCOMPARE(test.grid().cell(tervane::kColumnId, 1), std::string());
        // wait() runs the event loop until the timer fires, and returns false if that takes more
        // than 5 seconds.
        QVERIFY(timeouts.wait(5000));
        // The first event's read, as soon as the reader hands it over.
        TestForm::waitForRead(*test.form);
        // Three processes and the header make 4 rows; the numbered list starts at id 100.
        QCOMPARE(test.grid().rowCount(), 4);
        QCOMPARE(test.grid().cell(tervane::kColumnId, 1), std::string("100"));
    }

    void showsEveryColumnAndWholeLinesOfTextAndFollowsTheWindowsSize() {
        TestForm test;
        TForm1& form = *test.form;
        test.listNumbered(3);
        test.tick();
        // No scroll bar means that all columns fit the window's width. The loop below then makes
        // sure none of them was squeezed narrower than its caption.
        QVERIFY(!test.grid().horizontalScrollBar()->isVisible());
        for (int column = 0; column < tervane::kColumnCount; ++column) {
            const QString header = QString::fromStdString(test.grid().cell(column, 0));
            QVERIFY2(
                test.grid().horizontalHeader()->fontMetrics().horizontalAdvance(header) < test.grid().colWidth(column),
                qPrintable(header));
        }
        QVERIFY(test.grid().horizontalHeader()->height() >= test.grid().horizontalHeader()->fontMetrics().height());
        QVERIFY(test.grid().rowHeight(0) >= test.grid().fontMetrics().height());
        QCOMPARE(test.grid().editTriggers(), QAbstractItemView::NoEditTriggers);
        // Editing is ruled out twice: the view starts no editor, and the model does not offer its
        // cells as editable.
        QVERIFY(!(test.grid().model()->flags(test.grid().model()->index(0, 0)) & Qt::ItemIsEditable));

        // The grid fills the window below the bare strip, whatever its size.
        const int strip = test.grid().geometry().top();
        form.resize(500, 400);
        QCOMPARE(test.grid().geometry(), QRect(0, strip, 500, 400 - strip));
        // Focus is judged only if the window is active, since the window system may not have
        // activated it.
        QVERIFY(form.hasFocus() || test.grid().hasFocus() || !form.isActiveWindow());
    }

    void bothMenusHoldTheirItemsInOrder() {
        TestForm test;
        QCOMPARE(captions(*test.form->PopupMenu1),
                 QStringList({"Terminate Selected", "-", "Hide Selected", "Show All", "-", "Close"}));
        QCOMPARE(captions(*test.form->PopupMenu2), QStringList({"Stay On Top", "Default", "Close", "-", "Exit"}));
        for (QMenu* menu : {test.form->PopupMenu1, test.form->PopupMenu2}) {
            // Started anew for each menu: a letter must be unique within its menu but may be used
            // again in the other, and both have a "Close".
            QSet<QChar> keys;
            for (const QAction* item : menu->actions()) {
                if (item->isSeparator()) {
                    continue;
                }
                const qsizetype marker = item->text().indexOf(QLatin1Char('&'));
                QVERIFY2(marker >= 0, qPrintable(item->text()));
                // Lower-cased because access keys ignore case, so 'S' and 's' would clash. The '&'
                // must have a character after it.
                const QChar key = item->text().at(marker + 1).toLower();
                QVERIFY2(!keys.contains(key), qPrintable(item->text()));
                keys.insert(key);
                QVERIFY(!item->isCheckable());
                QVERIFY(item->shortcut().isEmpty());
            }
        }
    }

    // Styles draw a separator's text beside its line: a caption left on one
    // shows as a stray "-".
    void separatorsCarryNoText() {
        TestForm test;
        for (QMenu* menu : {test.form->PopupMenu1, test.form->PopupMenu2}) {
            for (const QAction* item : menu->actions()) {
                if (item->isSeparator()) {
                    QVERIFY2(item->text().isEmpty(), qPrintable(item->text()));
                    // Checked apart from text() because an action can carry an icon text of its
                    // own; when none is set, Qt derives it from the text.
                    QVERIFY(item->iconText().isEmpty());
                }
            }
        }
    }

    void aTickOfTheRealSnapshotListsThisProcess() {
        // Only the snapshot source is the platform's; process control stays the test's own. The
        // wait is for more than 2 rows because the blank table already has 2.
        TestForm test(tervane::makePlatformBackends().snapshotSource,
                      std::make_unique<tervane::testing::RecordingProcessControl>());
        // The timer's own tick, not a direct call.
        QTRY_VERIFY_WITH_TIMEOUT(test.grid().rowCount() > 2, 5000);
        const std::string self = std::to_string(::getpid());
        const std::string parent = std::to_string(::getppid());
        bool found = false;
        // Starts below the header. Cells hold text, so the ids are compared as strings.
        for (int row = 1; row < test.grid().rowCount(); ++row) {
            if (test.grid().cell(tervane::kColumnId, row) == self) {
                found = true;
                QCOMPARE(test.grid().cell(tervane::kColumnParent, row), parent);
                QVERIFY(!test.grid().cell(tervane::kColumnProgram, row).empty());
            }
        }
        QVERIFY(found);
    }

    void hideSelectedThenShowAllThroughTheMenu() {
        TestForm test;
        // Two of the names differ only in case, so hiding one shows whether the other goes with
        // it.
        test.source().entries = {
            {10, 1, 1, "alpha", 100}, {11, 1, 1, "beta", 110}, {12, 1, 1, "Alpha", 120}, {13, 1, 1, "gamma", 130}};
        test.tick();
        QCOMPARE(test.grid().rowCount(), 5);
        test.clickRow(1);

        test.form->HideSelected1->trigger();
        QCOMPARE(test.grid().rowCount(), 5);  // shows at the next tick
        test.tick();
        // Five rows less "alpha" and "Alpha" leave the header, "beta" and "gamma": names are
        // matched without regard to case.
        QCOMPARE(test.grid().rowCount(), 3);
        QCOMPARE(test.grid().cell(tervane::kColumnProgram, 1), std::string("beta"));
        QCOMPARE(test.grid().cell(tervane::kColumnProgram, 2), std::string("gamma"));

        test.clickRow(1);
        // Shift extends the selection from row 1 to row 2, so one command hides both remaining
        // programs.
        test.clickRow(2, Qt::ShiftModifier);
        test.form->HideSelected1->trigger();
        test.tick();
        // With every program hidden the grid falls back to its header and one blank row.
        QCOMPARE(test.grid().rowCount(), 2);
        QCOMPARE(test.grid().cell(tervane::kColumnProgram, 1), std::string());
        // One name from the first command and two from the second; "Alpha" was covered by "alpha"
        // and added no entry.
        QCOMPARE(HideList->count(), 3);

        // The blank row shows no process, so choosing it hides nothing.
        test.clickRow(1);
        test.form->HideSelected1->trigger();
        QCOMPARE(HideList->count(), 3);

        test.form->ShowAll1->trigger();
        // The list is emptied at once, while the rows come back only with the tick below.
        QCOMPARE(HideList->count(), 0);
        test.tick();
        QCOMPARE(test.grid().rowCount(), 5);
        // Show All on a list that is already empty must leave it empty.
        test.form->ShowAll1->trigger();
        QCOMPARE(HideList->count(), 0);
    }
};

TERVANE_QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
