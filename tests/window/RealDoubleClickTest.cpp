#include "ChildrenForm.h"
#include "OwnPidNamespace.h"
#include "XTestInput.h"

#include "controller/FormDescription.h"
#include "qt/window/TervaneApplication.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QStyleHints>
#include <QStyleOptionSlider>
#include <QtTest>

#include <X11/keysym.h>

#include <functional>
#include <optional>
#include <vector>

using tervane::RowSelection;
using tervane::StringGrid;
using tervane::testing::ChildProcess;
using tervane::testing::ChildrenForm;
using tervane::testing::XTestInput;

namespace {

constexpr unsigned kLeftButton = 1;
constexpr unsigned kRightButton = 3;
// A notch of the wheel up, as the X server gives it.
constexpr unsigned kWheelUp = 4;
// More rows than the window shows, so that the grid has a vertical scroll bar.
constexpr int kChildren = 16;
// Child A is listed on row 2, B on row 3, the child above A on row 1.
constexpr int kAbove = 0;
constexpr int kA = 1;
constexpr int kB = 2;

// The root window's pixel under `widget`'s logical pixel `at`.
QPoint onRoot(const QWidget* widget, QPoint at) {
    return (QPointF(widget->mapToGlobal(at)) * widget->devicePixelRatioF()).toPoint();
}

// The widget a press at `widget`'s pixel `at` reaches, as far as the
// toolkit knows.
QWidget* widgetUnder(const QWidget* widget, QPoint at) { return QApplication::widgetAt(widget->mapToGlobal(at)); }

QRect globalRect(const QWidget* widget, QRect local) { return {widget->mapToGlobal(local.topLeft()), local.size()}; }

QPoint rowCentre(StringGrid& grid, int row) { return grid.visualRect(grid.model()->index(row - 1, 0)).center(); }

// The vertical scroll bar's thumb, in the bar's own pixels.
QRect thumbOf(const QScrollBar& bar) {
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
}

// Idle children listed one per row in the order they started, in a window
// that lists them alone and can signal them alone.
class Desk {
public:
    Desk() {
        children.reserve(kChildren);
        std::vector<ChildProcess*> listed;
        for (int i = 0; i < kChildren; ++i) {
            children.push_back(ChildProcess::idle());
            listed.push_back(&children.back());
            pids_.push_back(children.back().pid());
        }
        window.emplace(listed);
        window->test->tick();
    }

    TForm1& form() { return *window->test->form; }
    StringGrid& grid() { return window->test->grid(); }

    // Each child's row as the screen draws it, and the window where the X
    // server has put it, as the toolkit places its widgets.
    bool ready(XTestInput& input) {
        const auto listedInOrder = [this] {
            for (int i = 0; i < kChildren; ++i) {
                if (window->rowOf(children[static_cast<std::size_t>(i)]) != i + 1) {
                    return false;
                }
            }
            return true;
        };
        const auto placed = [this, &input] { return input.originOf(form().winId()) == onRoot(&form(), QPoint(0, 0)); };
        return QTest::qWaitFor(listedInOrder, 5000) && QTest::qWaitForWindowActive(&form()) &&
               QTest::qWaitFor(placed, 5000);
    }

    // The children that have ended, by name, but those the test ended and
    // reaped itself; and those the window signalled, in order.
    QString ended() {
        QStringList names;
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (children[i].running() && !children[i].alive()) {
                names << nameOf(i);
            }
        }
        return names.join(QStringLiteral(", "));
    }
    QString signalled() {
        QStringList names;
        for (const std::uint32_t pid : window->guard->signalled) {
            QString name = QStringLiteral("pid %1, none of ours").arg(pid);
            for (std::size_t i = 0; i < pids_.size(); ++i) {
                if (static_cast<std::uint32_t>(pids_[i]) == pid) {
                    name = nameOf(i);
                }
            }
            names << name;
        }
        return names.join(QStringLiteral(", "));
    }

    ChildProcess& child(int index) { return children[static_cast<std::size_t>(index)]; }

    std::vector<ChildProcess> children;
    // Goes before the children: the window never outlives what it lists.
    std::optional<ChildrenForm> window;

private:
    // Each child's pid as started, also after it has been reaped.
    std::vector<pid_t> pids_;

    static QString nameOf(std::size_t index) {
        switch (index) {
        case kA:
            return QStringLiteral("A");
        case kB:
            return QStringLiteral("B");
        default:
            return QStringLiteral("the child listed on row %1").arg(index + 1);
        }
    }
};

// Every left press that reached the grid's handler since this was made:
// whether the toolkit made it the second of a double-click, when it came,
// and whether the selection then named only the test's children.
class LeftPresses {
public:
    explicit LeftPresses(Desk& desk) {
        since_.start();
        connection_ =
            QObject::connect(&desk.grid(), &StringGrid::mouseDown,
                             [this, &desk](tervane::GridButton button, tervane::form::ShiftState shift, int, int) {
                                 if (button != tervane::GridButton::Left) {
                                     return;
                                 }
                                 paired_.push_back(shift.doubleClick);
                                 at_.push_back(since_.elapsed());
                                 std::vector<ChildProcess*> ours;
                                 for (ChildProcess& child : desk.children) {
                                     ours.push_back(&child);
                                 }
                                 selectionOurs_ = selectionOurs_ && desk.window->selectionNamesOnly(ours);
                             });
    }
    ~LeftPresses() { QObject::disconnect(connection_); }
    LeftPresses(const LeftPresses&) = delete;
    LeftPresses& operator=(const LeftPresses&) = delete;

    // Two presses, the second of them the second of a double-click.
    bool pairedIntoADoubleClick() const { return paired_.size() == 2 && !paired_[0] && paired_[1]; }
    // One press, the second of a double-click whose first landed beside
    // the grid.
    bool pairedWithAPressElsewhere() const { return paired_.size() == 1 && paired_[0]; }
    // Milliseconds from this being made to the first press.
    qint64 firstPressAt() const { return at_.empty() ? -1 : at_.front(); }
    bool selectionOurs() const { return selectionOurs_; }

private:
    QElapsedTimer since_;
    QMetaObject::Connection connection_;
    std::vector<bool> paired_;
    std::vector<qint64> at_;
    bool selectionOurs_ = true;
};

// What comes between two presses on A's row, or before them, that the
// toolkit pairs into a double-click.
enum class Between { WheelWhereNothingScrolls, PressInAnotherWindow, SecondPressOnTheNextRow, RowJustChanged };

}  // namespace

// Double-clicks as a user makes them, on a real X server under a window
// manager: every press and release goes through XTest with real time
// between them, so the server, openbox, the toolkit's own pairing of clicks
// and real menus all take part. A double-click made on the rows ends the
// highlighted processes; two clicks the toolkit pairs across a menu, the
// strip or a scroll bar end nothing. The window lists only this test's children, in a
// pid namespace of its own where it can have one.
class RealDoubleClickTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (!input_.available()) {
            QSKIP("needs an X server with XTest");
        }
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    // A test stopped halfway leaves no button held and no menu open.
    void cleanup() {
        input_.releaseAll();
        while (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    }

    void aDoubleClickOnARowEndsItsProcess() {
        Desk desk;
        QVERIFY(desk.ready(input_));
        clickRow(desk, 2);
        QCOMPARE(desk.grid().selection(), (RowSelection{2, 2}));
        QVERIFY(desk.window->selectionNamesOnly({&desk.child(kA)}));

        const QPoint row = onRoot(desk.grid().viewport(), rowCentre(desk.grid(), 2));
        doubleClick(row, row);

        QTest::qWait(kSettleMs);
        QCOMPARE(desk.signalled(), QStringLiteral("A"));
        QCOMPARE(desk.ended(), QStringLiteral("A"));
        QVERIFY(desk.child(kA).killedBySigkill());
        QVERIFY(desk.window->guard->refused.empty());
    }

    // A right press opens the grid's menu on A's row, or the strip's menu
    // after a click on A's row. The first click of a double-click runs the
    // item and closes the menu; the second lands on the rows the item lay
    // over.
    void aDoubleClickOnAMenuItemEndsNothing_data() {
        QTest::addColumn<bool>("gridMenu");
        QTest::addColumn<QString>("item");
        QTest::addRow("grid menu, Close") << true << QStringLiteral("Close");
        QTest::addRow("grid menu, Show All") << true << QStringLiteral("Show All");
        QTest::addRow("strip menu, Stay On Top") << false << QStringLiteral("Stay On Top");
        QTest::addRow("strip menu, Default") << false << QStringLiteral("Default");
    }
    void aDoubleClickOnAMenuItemEndsNothing() {
        QFETCH(bool, gridMenu);
        QFETCH(QString, item);
        Desk desk;
        QVERIFY(desk.ready(input_));
        StringGrid& grid = desk.grid();
        clickRow(desk, 2);
        QCOMPARE(grid.selection(), (RowSelection{2, 2}));

        QMenu* menu = gridMenu ? desk.form().PopupMenu1 : desk.form().PopupMenu2;
        // The strip's menu opens at the pointer: from the strip's lowest
        // pixel its items reach down over the rows.
        const QPoint opening =
            gridMenu ? onRoot(grid.viewport(), rowCentre(grid, 2))
                     : onRoot(&desk.form(), QPoint(grid.geometry().left() + 40, grid.geometry().top() - 1));
        if (!gridMenu) {
            QCOMPARE(widgetUnder(&desk.form(), desk.form().mapFromGlobal(opening)), &desk.form());
        }
        input_.moveTo(opening);
        input_.press(kRightButton);
        input_.release(kRightButton);
        QVERIFY(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
        QCOMPARE(grid.selection(), (RowSelection{2, 2}));
        QVERIFY(desk.window->selectionNamesOnly({&desk.child(kA)}));

        QAction* action = nullptr;
        for (QAction* candidate : menu->actions()) {
            if (candidate->text().remove(QLatin1Char('&')) == item) {
                action = candidate;
            }
        }
        QVERIFY2(action != nullptr, qPrintable(item));
        const QRect itemOnScreen = globalRect(menu, menu->actionGeometry(action));
        const QRect rowsOnScreen = globalRect(grid.viewport(), grid.viewport()->rect());
        // From the strip, the first item reaches the rows by a pixel or two.
        const QRect overRows = itemOnScreen.intersected(rowsOnScreen);
        QVERIFY2(!overRows.isEmpty(),
                 qPrintable(QStringLiteral("the item (top %1, bottom %2) lies above the rows (top %3)")
                                .arg(itemOnScreen.top())
                                .arg(itemOnScreen.bottom())
                                .arg(rowsOnScreen.top())));
        const QPoint onItem = onRoot(menu, menu->mapFromGlobal(overRows.center()));
        LeftPresses presses(desk);
        doubleClick(onItem, onItem);
        QVERIFY2(presses.pairedWithAPressElsewhere(),
                 "the toolkit paired the press on the item with the one on the rows");

        QVERIFY(!menu->isVisible());
        QTest::qWait(kSettleMs);
        QVERIFY(desk.window->guard->refused.empty());
        QCOMPARE(desk.signalled(), QString());
        QCOMPARE(desk.ended(), QString());
    }

    // A is clicked, then B comes under the highlight: by the Down key or by
    // a refresh after the child above A has ended. A double-click's first
    // press lands beside the rows (on the strip, on the scroll bar), its
    // second a few pixels away on the grid.
    void aDoubleClickStartedBesideTheRowsEndsNothing_data() {
        QTest::addColumn<bool>("byRefresh");
        QTest::addColumn<bool>("fromScrollBar");
        QTest::addRow("Down, strip then header 4 px lower") << false << false;
        QTest::addRow("refresh, strip then header 4 px lower") << true << false;
        QTest::addRow("Down, scroll bar then rows 3 px left") << false << true;
    }
    void aDoubleClickStartedBesideTheRowsEndsNothing() {
        QFETCH(bool, byRefresh);
        QFETCH(bool, fromScrollBar);
        Desk desk;
        QVERIFY(desk.ready(input_));
        StringGrid& grid = desk.grid();
        clickRow(desk, 2);
        QCOMPARE(grid.selection(), (RowSelection{2, 2}));
        int rowOfB = 3;
        if (byRefresh) {
            desk.child(kAbove).end();
            rowOfB = 2;
            QVERIFY(QTest::qWaitFor([&desk] { return desk.window->rowOf(desk.child(kB)) == 2; }, 3000));
            // The refreshed rows are drawn.
            QTest::qWait(kSettleMs);
        } else {
            QCOMPARE(QApplication::focusWidget(), &grid);
            input_.tapKey(XK_Down);
            QTest::qWait(kSettleMs);
        }
        QCOMPARE(grid.selection(), (RowSelection{rowOfB, rowOfB}));
        QCOMPARE(desk.window->rowOf(desk.child(kB)), rowOfB);
        QVERIFY(desk.window->selectionNamesOnly({&desk.child(kB)}));

        QWidget* firstWidget = nullptr;
        QPoint first;
        QWidget* secondWidget = nullptr;
        QPoint second;
        if (fromScrollBar) {
            QScrollBar* bar = grid.verticalScrollBar();
            QVERIFY(bar->isVisible());
            const QRect thumb = thumbOf(*bar);
            firstWidget = bar;
            first = QPoint(thumb.left() + 1, thumb.center().y());
            secondWidget = grid.viewport();
            second = grid.viewport()->mapFromGlobal(bar->mapToGlobal(first)) - QPoint(3, 0);
        } else {
            QHeaderView* header = grid.horizontalHeader();
            secondWidget = header->viewport();
            second = QPoint(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, 1);
            firstWidget = &desk.form();
            first = desk.form().mapFromGlobal(secondWidget->mapToGlobal(second)) - QPoint(0, 4);
        }
        QCOMPARE(widgetUnder(firstWidget, first), firstWidget);
        QCOMPARE(widgetUnder(secondWidget, second), secondWidget);
        const int scrolled = grid.verticalScrollBar()->value();
        LeftPresses presses(desk);
        doubleClick(onRoot(firstWidget, first), onRoot(secondWidget, second));
        QVERIFY2(presses.pairedWithAPressElsewhere(),
                 "the toolkit paired the press beside the grid with the one on it");

        QTest::qWait(kSettleMs);
        QCOMPARE(grid.verticalScrollBar()->value(), scrolled);
        QVERIFY(desk.window->guard->refused.empty());
        QCOMPARE(desk.signalled(), QString());
        QCOMPARE(desk.ended(), QString());
    }

    // The positive control of the roads below: a double-click on a row that
    // has shown its process for a second ends that process and no other.
    void aDoubleClickOnARowSteadyForASecondEndsExactlyItsProcess() {
        Desk desk;
        QVERIFY(desk.ready(input_));
        QTest::qWait(kSteadyMs);
        LeftPresses presses(desk);
        const QPoint row = onRoot(desk.grid().viewport(), rowCentre(desk.grid(), 2));
        doubleClick(row, row);
        QVERIFY2(presses.pairedIntoADoubleClick(), "the toolkit paired the two presses");
        QVERIFY(presses.selectionOurs());

        QTest::qWait(kSettleMs);
        QCOMPARE(desk.signalled(), QStringLiteral("A"));
        QCOMPARE(desk.ended(), QStringLiteral("A"));
        QVERIFY(desk.window->guard->refused.empty());
    }

    // Two presses that the toolkit pairs into a double-click aimed at A's
    // row, with what the double-click must not have between them or just
    // before them: a wheel turn (at the top, where nothing scrolls), a
    // press in a window the toolkit knows nothing of, the second press 3 px
    // below the first and on B's row, or B slid into the row a moment
    // before the first press.
    void aPairedDoubleClickEndsNothingWithSomethingBetween_data() {
        QTest::addColumn<Between>("between");
        QTest::addRow("wheel where nothing scrolls") << Between::WheelWhereNothingScrolls;
        QTest::addRow("press in another window") << Between::PressInAnotherWindow;
        QTest::addRow("second press on the next row") << Between::SecondPressOnTheNextRow;
        QTest::addRow("row changed just before") << Between::RowJustChanged;
    }
    void aPairedDoubleClickEndsNothingWithSomethingBetween() {
        QFETCH(Between, between);
        Desk desk;
        QVERIFY(desk.ready(input_));
        QTest::qWait(kSteadyMs);
        StringGrid& grid = desk.grid();
        QCOMPARE(grid.verticalScrollBar()->value(), 0);
        QPoint first = onRoot(grid.viewport(), rowCentre(grid, 2));
        QPoint second = first;
        std::function<void()> inBetween;
        unsigned long otherWindow = 0;
        std::optional<LeftPresses> presses;
        switch (between) {
        case Between::WheelWhereNothingScrolls:
            inBetween = [this, first] { input_.click(first, kWheelUp); };
            break;
        case Between::PressInAnotherWindow: {
            const QRect frame = desk.form().frameGeometry();
            const QPoint corner = onRoot(&desk.form(), desk.form().mapFromGlobal(frame.topRight())) + QPoint(20, 0);
            otherWindow = input_.openWindow(QRect(corner, QSize(60, 60)));
            QVERIFY(otherWindow != 0);
            const QPoint inOther = corner + QPoint(30, 30);
            QVERIFY(!frame.contains(inOther / desk.form().devicePixelRatioF()));
            QTest::qWait(kSettleMs);
            inBetween = [this, inOther] { input_.click(inOther, kLeftButton); };
            break;
        }
        case Between::SecondPressOnTheNextRow: {
            // A's band runs from its top edge to the grid line below it.
            const int aTop = grid.rowViewportPosition(kA);
            const int aLowestPixel = aTop + tervane::GridRows::kRowPitch - 1;
            first = onRoot(grid.viewport(), QPoint(rowCentre(grid, 2).x(), aLowestPixel - 2));
            second = onRoot(grid.viewport(), QPoint(rowCentre(grid, 2).x(), aLowestPixel + 1));
            QCOMPARE(second.y() - first.y(), 3);
            QVERIFY(QGuiApplication::styleHints()->mouseDoubleClickDistance() >= 3);
            break;
        }
        case Between::RowJustChanged:
            desk.child(kAbove).end();
            desk.window->test->tick();
            QCOMPARE(desk.window->rowOf(desk.child(kB)), 2);
            presses.emplace(desk);
            QTest::qWait(150);
            break;
        }
        if (!presses) {
            presses.emplace(desk);
        }
        if (inBetween) {
            input_.click(first, kLeftButton);
            inBetween();
            input_.click(second, kLeftButton);
        } else {
            doubleClick(first, second);
        }
        if (otherWindow != 0) {
            input_.closeWindow(otherWindow);
        }
        QVERIFY2(presses->pairedIntoADoubleClick(), "the toolkit paired the two presses");
        QVERIFY(presses->selectionOurs());
        if (between == Between::RowJustChanged) {
            QVERIFY2(presses->firstPressAt() < tervane::form::kRowSteadyBeforeDoubleClickMs,
                     qPrintable(QStringLiteral("the first press came %1 ms after the change: time enough to see it")
                                    .arg(presses->firstPressAt())));
        }

        QTest::qWait(kSettleMs);
        QCOMPARE(grid.verticalScrollBar()->value(), 0);
        QVERIFY(desk.window->guard->refused.empty());
        QCOMPARE(desk.signalled(), QString());
        QCOMPARE(desk.ended(), QString());
    }

private:
    // Two left clicks within the double-click time, the first at `first`
    // and the second at `second`, with time between them for a menu to
    // close under the first.
    void doubleClick(QPoint first, QPoint second) {
        const int interval = QApplication::doubleClickInterval();
        QVERIFY(4 * XTestInput::kStepMs + interval / 4 < interval);
        input_.click(first, kLeftButton);
        QTest::qWait(interval / 4);
        input_.click(second, kLeftButton);
    }

    // A click that selects `row` and stands alone: the next press comes
    // after the double-click time.
    void clickRow(Desk& desk, int row) {
        input_.click(onRoot(desk.grid().viewport(), rowCentre(desk.grid(), row)), kLeftButton);
        QTest::qWait(QApplication::doubleClickInterval() + kSettleMs);
    }

    // Time for the toolkit, the window manager and a signalled child to act.
    static constexpr int kSettleMs = 150;
    // Long enough for the rows to be seen: they have not changed since.
    static constexpr int kSteadyMs = 1000;

    XTestInput input_;
};

// In a pid namespace of its own where it can have one, so that no pid the
// tests name can belong to anyone else.
int main(int argc, char** argv) {
    const auto run = [&] {
        tervane::TervaneApplication application(argc, argv);
        RealDoubleClickTest test;
        return QTest::qExec(&test, argc, argv);
    };
    const int outcome = tervane::testing::runInOwnPidNamespace(true, run);
    return outcome == tervane::testing::kCannotSetUp ? run() : outcome;
}
#include "RealDoubleClickTest.moc"
