#include "QtTestMain.h"
#include "TestForm.h"

#include <QBackingStore>
#include <QDir>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <vector>

using tervane::StringGrid;
using tervane::testing::TestForm;

// The grid draws only what a change touches. What it leaves on screen must
// be what a full repaint of the same state draws: both are read back from
// the window system (the X server's window, or the offscreen platform's
// backing store), never rendered afresh for the comparison.

namespace {

enum class Road {
    LastRowEnds,
    TwoRowsEndOneStarts,
    RowEndsInTheMiddle,
    RowsStart,
    RowsMove,
    ThreadCountChanges,
    ThreadCountsChangeInEveryOtherRow,
    HighlightedThreadCountChanges,
    ThreadCountsChangeNextToTheHighlight,
    ThreadCountsChangeNextToTheKeyboardHighlight,
    ClickedRowStaysAsRowsEndAndThreadsStart,
    PixelRowsDrawnAgain,
    NameGrowsPastItsColumn,
    AllEndToTheBlankRow,
    BlankRowFills,
    LastRowEndsAtTheScrollEnd,
    RowsEndBelowTheView,
    ClickHighlightsARow,
    ShiftDownExtendsTheHighlight,
    WheelScrolls,
    PageDownScrolls,
    ThumbDragScrolls,
    ColumnBorderDragged,
};

// The pixels the window shows now, as the window system holds them: the X
// server's copy, or the offscreen platform's backing store (whose own grab
// scales to logical pixels).
QImage shownPixels(QWidget& window) {
    QCoreApplication::processEvents();
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        QPaintDevice* store = window.backingStore()->paintDevice();
        if (store == nullptr || store->devType() != QInternal::Image) {
            return {};
        }
        return static_cast<QImage*>(store)->convertToFormat(QImage::Format_RGB32);
    }
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Lets every posted paint reach the window system.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

QString fileNameOf(const char* text) {
    QString name = QString::fromUtf8(text);
    for (QChar& character : name) {
        if (!character.isLetterOrNumber()) {
            character = QLatin1Char('-');
        }
    }
    return name;
}

// The smallest rectangle holding every pixel that differs, and how many do.
struct Difference {
    QRect bounds;
    int pixels = 0;
};

Difference differenceOf(const QImage& left, const QImage& right) {
    Difference difference;
    for (int y = 0; y < left.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            if (a[x] != b[x]) {
                difference.bounds |= QRect(x, y, 1, 1);
                ++difference.pixels;
            }
        }
    }
    return difference;
}

// Compares what a partial repaint left with what a full repaint draws, and
// keeps both images when they differ.
bool leftAsAFullRepaint(QWidget& window, const QString& caseName) {
    settle();
    const QImage partial = shownPixels(window);
    // Every widget draws itself whole: a widget's own repaint() leaves its
    // children as they were.
    window.update();
    for (QWidget* child : window.findChildren<QWidget*>()) {
        child->update();
    }
    settle();
    const QImage full = shownPixels(window);
    // Device pixels, not a copy scaled to the window's logical size; a
    // fractional ratio may round the window's size either way.
    const QSizeF windowPixels = QSizeF(window.size()) * window.devicePixelRatioF();
    const bool deviceSized =
        std::abs(partial.width() - windowPixels.width()) < 1 && std::abs(partial.height() - windowPixels.height()) < 1;
    if (!deviceSized || partial.size() != full.size()) {
        qWarning() << "the window's pixels were not read back:" << partial.size() << full.size() << "for"
                   << windowPixels;
        return false;
    }
    const Difference difference = differenceOf(partial, full);
    if (difference.pixels == 0) {
        return true;
    }
    const QString stem = QDir::current().absoluteFilePath(QStringLiteral("partial-repaint-") + caseName);
    partial.save(stem + QStringLiteral("-partial.png"));
    full.save(stem + QStringLiteral("-full.png"));
    qWarning().noquote() << difference.pixels << "pixels differ within" << difference.bounds << "(device pixels);"
                         << "saved" << stem + QStringLiteral("-partial.png") << "and -full.png";
    return false;
}

// Keeps the regions a widget is asked to paint.
class PaintedRegions : public QObject {
public:
    explicit PaintedRegions(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        }
        return false;
    }
    std::vector<QRegion> regions;
};

QPoint rowCentre(StringGrid& grid, int row) { return grid.visualRect(grid.model()->index(row - 1, 0)).center(); }

// Drags with the left button held from `from` to `to` on `widget`.
void drag(QWidget* widget, QPoint from, QPoint to) {
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, widget->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

QPoint thumbCentre(QScrollBar* bar) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar).center();
}

// Takes the grid down the road; `listed` processes are listed before it.
void take(Road road, TestForm& test, int listed) {
    StringGrid& grid = test.grid();
    // Through source(): a read the timer started is applied before the list
    // changes. The roads that run the event loop first ask for it again.
    std::vector<tervane::ProcessEntry>& entries = test.source().entries;
    switch (road) {
    case Road::LastRowEnds:
        entries.pop_back();
        test.tick();
        break;
    case Road::TwoRowsEndOneStarts:
        entries.erase(entries.end() - 2, entries.end());
        entries.push_back({900, 1, 1, "newcomer", 900});
        entries.erase(entries.begin() + 1);
        test.tick();
        break;
    case Road::RowEndsInTheMiddle:
        entries.erase(entries.begin() + listed / 2);
        test.tick();
        break;
    case Road::RowsStart:
        entries.push_back({901, 1, 3, "started", 901});
        entries.push_back({902, 1, 4, "started too", 902});
        test.tick();
        break;
    case Road::RowsMove:
        std::swap(entries[1], entries[3]);
        test.tick();
        break;
    case Road::ThreadCountChanges:
        entries[2].threadCount = 17;
        test.tick();
        break;
    case Road::ThreadCountsChangeInEveryOtherRow:
        for (std::size_t i = 0; i < entries.size(); i += 2) {
            entries[i].threadCount = 20 + static_cast<std::uint32_t>(i);
        }
        test.tick();
        break;
    case Road::HighlightedThreadCountChanges:
        grid.selectRows(2, 3);
        settle();
        test.source();
        entries[1].threadCount = 30;
        entries[2].threadCount = 31;
        test.tick();
        break;
    case Road::ThreadCountsChangeNextToTheHighlight:
        test.clickRow(4);
        settle();
        QCOMPARE(grid.selection(), (tervane::RowSelection{4, 4}));
        entries[2].threadCount += 1;
        entries[4].threadCount += 1;
        test.tick();
        break;
    case Road::ThreadCountsChangeNextToTheKeyboardHighlight:
        // The focused cell drawn as after a key: with its focus frame.
        QTest::keyClick(&grid, Qt::Key_Down);
        QTest::keyClick(&grid, Qt::Key_Down);
        QTest::keyClick(&grid, Qt::Key_Down);
        settle();
        QCOMPARE(grid.selection(), (tervane::RowSelection{4, 4}));
        entries[2].threadCount += 1;
        entries[4].threadCount += 1;
        test.tick();
        break;
    case Road::ClickedRowStaysAsRowsEndAndThreadsStart:
        // The 5th row clicked; the 2nd and 3rd end and one more starts;
        // then the rows above and below the highlight each gain a thread.
        test.clickRow(5);
        settle();
        entries.erase(entries.begin() + 1, entries.begin() + 3);
        entries.push_back({900, 1, 1, "newcomer", 900});
        test.tick();
        settle();
        // The highlight stayed on the 5th row, between the two that change.
        QCOMPARE(grid.selection(), (tervane::RowSelection{5, 5}));
        QCOMPARE(QString::fromStdString(grid.cell(tervane::kColumnId, 4)), QString::number(entries[3].processId));
        QCOMPARE(QString::fromStdString(grid.cell(tervane::kColumnId, 6)), QString::number(entries[5].processId));
        entries[3].threadCount += 1;
        entries[5].threadCount += 1;
        test.tick();
        break;
    case Road::PixelRowsDrawnAgain: {
        // Anything may ask for part of the rows to be drawn again: another
        // widget over them, the window system. Here single pixel rows: the
        // top of the row above the highlight, of the highlight, its middle,
        // and the top of the row below it; with many rows, scrolled.
        if (listed > grid.rows().visibleRows()) {
            QTest::keyClick(&grid, Qt::Key_PageDown);
            settle();
        }
        const int highlight = grid.rows().topRow() + 2;
        test.clickRow(highlight);
        settle();
        QCOMPARE(grid.selection(), (tervane::RowSelection{highlight, highlight}));
        const auto top = [&grid](int row) { return grid.visualRect(grid.model()->index(row - 1, 0)).top(); };
        const PaintedRegions painted(grid.viewport());
        for (const int y :
             {top(highlight - 1), top(highlight), top(highlight) + StringGrid::kRowPitch / 2, top(highlight + 1)}) {
            grid.viewport()->update(QRect(0, y, grid.viewport()->width(), 1));
        }
        settle();
        // The view was asked to paint rectangles one pixel high.
        QVERIFY(std::any_of(painted.regions.begin(), painted.regions.end(), [](const QRegion& region) {
            return std::any_of(region.begin(), region.end(), [](const QRect& rect) { return rect.height() == 1; });
        }));
        break;
    }
    case Road::NameGrowsPastItsColumn:
        entries[1].exeFile = "a name far too long for its column to hold whole";
        test.tick();
        break;
    case Road::AllEndToTheBlankRow:
        entries.clear();
        test.tick();
        break;
    case Road::BlankRowFills:
        test.listNumbered(listed);
        test.tick();
        break;
    case Road::LastRowEndsAtTheScrollEnd:
        QTest::keyClick(&grid, Qt::Key_End);
        settle();
        test.source();
        entries.pop_back();
        test.tick();
        break;
    case Road::RowsEndBelowTheView:
        entries.erase(entries.end() - 5, entries.end());
        test.tick();
        break;
    case Road::ClickHighlightsARow:
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rowCentre(grid, 3));
        break;
    case Road::ShiftDownExtendsTheHighlight:
        QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
        break;
    case Road::WheelScrolls: {
        const QPoint at = rowCentre(grid, 2);
        QWheelEvent wheel(at, grid.viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &wheel);
        break;
    }
    case Road::PageDownScrolls:
        QTest::keyClick(&grid, Qt::Key_PageDown);
        break;
    case Road::ThumbDragScrolls: {
        QScrollBar* bar = grid.verticalScrollBar();
        const QPoint thumb = thumbCentre(bar);
        drag(bar, thumb, thumb + QPoint(0, 37));
        break;
    }
    case Road::ColumnBorderDragged: {
        QWidget* header = grid.horizontalHeader()->viewport();
        const int border = grid.horizontalHeader()->sectionViewportPosition(1) + grid.colWidth(1) - 1;
        drag(header, QPoint(border, 9), QPoint(border - 23, 9));
        break;
    }
    }
}

}  // namespace

class PartialRepaintTest : public QObject {
    Q_OBJECT
private slots:
    void aChangeLeavesTheScreenAsAFullRepaintDraws_data() {
        QTest::addColumn<Road>("road");
        QTest::addColumn<int>("listed");  // processes listed before it
        // Few rows: the view has room below the last one.
        QTest::addRow("the last row ends") << Road::LastRowEnds << 5;
        QTest::addRow("the last row ends, the view nearly full") << Road::LastRowEnds << -1;
        QTest::addRow("two rows end, one starts, the view nearly full") << Road::TwoRowsEndOneStarts << -1;
        QTest::addRow("a row in the middle ends, the view nearly full") << Road::RowEndsInTheMiddle << -1;
        QTest::addRow("the last row ends, the view full") << Road::LastRowEnds << 0;
        QTest::addRow("two rows end, one starts") << Road::TwoRowsEndOneStarts << 6;
        QTest::addRow("a row in the middle ends") << Road::RowEndsInTheMiddle << 6;
        QTest::addRow("rows start") << Road::RowsStart << 5;
        QTest::addRow("rows move") << Road::RowsMove << 6;
        QTest::addRow("a thread count changes") << Road::ThreadCountChanges << 6;
        QTest::addRow("thread counts change in every other row") << Road::ThreadCountsChangeInEveryOtherRow << 6;
        QTest::addRow("highlighted thread counts change") << Road::HighlightedThreadCountChanges << 6;
        QTest::addRow("thread counts change next to the highlight") << Road::ThreadCountsChangeNextToTheHighlight << 6;
        QTest::addRow("thread counts change next to the keyboard's highlight")
            << Road::ThreadCountsChangeNextToTheKeyboardHighlight << 6;
        QTest::addRow("the 5th of eight clicked, the 2nd and 3rd end, one starts, two gain a thread")
            << Road::ClickedRowStaysAsRowsEndAndThreadsStart << 8;
        QTest::addRow("single pixel rows drawn again") << Road::PixelRowsDrawnAgain << 6;
        QTest::addRow("a name grows past its column") << Road::NameGrowsPastItsColumn << 6;
        QTest::addRow("all end: the blank row") << Road::AllEndToTheBlankRow << 4;
        QTest::addRow("the blank row fills") << Road::BlankRowFills << 0;
        QTest::addRow("a click highlights a row") << Road::ClickHighlightsARow << 6;
        QTest::addRow("Shift+Down extends the highlight") << Road::ShiftDownExtendsTheHighlight << 6;
        QTest::addRow("a column border dragged") << Road::ColumnBorderDragged << 6;
        // More rows than the view holds.
        QTest::addRow("the last row ends at the scroll end") << Road::LastRowEndsAtTheScrollEnd << 60;
        QTest::addRow("rows end below the view") << Road::RowsEndBelowTheView << 60;
        QTest::addRow("a row in the middle ends, many rows") << Road::RowEndsInTheMiddle << 60;
        QTest::addRow("a thread count changes, many rows") << Road::ThreadCountChanges << 60;
        QTest::addRow("single pixel rows drawn again, many rows") << Road::PixelRowsDrawnAgain << 60;
        QTest::addRow("thread counts change in every other row, many rows")
            << Road::ThreadCountsChangeInEveryOtherRow << 60;
        QTest::addRow("the wheel scrolls") << Road::WheelScrolls << 60;
        QTest::addRow("Page Down scrolls") << Road::PageDownScrolls << 60;
        QTest::addRow("the thumb is dragged") << Road::ThumbDragScrolls << 60;
        QTest::addRow("a column border dragged, many rows") << Road::ColumnBorderDragged << 60;
    }
    void aChangeLeavesTheScreenAsAFullRepaintDraws() {
        QFETCH(Road, road);
        QFETCH(int, listed);
        TestForm test;
        // A window manager frames the window before it activates it: a grab
        // taken earlier may read the frame being put round it.
        QVERIFY(QTest::qWaitForWindowActive(test.form.get()));
        if (const QByteArray ratio = qgetenv("TERVANE_EXPECTED_PIXEL_RATIO"); !ratio.isEmpty()) {
            QCOMPARE(test.form->devicePixelRatioF(), ratio.toDouble());
        }
        // Counted back from the rows the view holds whole when not positive.
        if (listed <= 0) {
            listed += test.grid().rows().visibleRows();
        }
        test.listNumbered(listed);
        test.tick();
        test.grid().setFocus();
        QVERIFY(leftAsAFullRepaint(*test.form, QStringLiteral("before-") + fileNameOf(QTest::currentDataTag())));

        take(road, test, listed);
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY(leftAsAFullRepaint(*test.form, fileNameOf(QTest::currentDataTag())));
    }

    // The window moves to a screen of another device pixel ratio: the grid
    // is drawn anew at that ratio, nothing of the old one left.
    void aNewPixelRatioLeavesTheScreenAsAFullRepaintDraws() {
        TestForm test;
        test.listNumbered(8);
        test.tick();
        QScreen* from = test.form->screen();
        QScreen* to = nullptr;
        for (QScreen* screen : QGuiApplication::screens()) {
            if (screen->devicePixelRatio() != from->devicePixelRatio()) {
                to = screen;
            }
        }
        if (to == nullptr) {
            QSKIP("needs two screens of different device pixel ratios");
        }
        QVERIFY(leftAsAFullRepaint(*test.form, QStringLiteral("before-new-ratio")));
        const qreal ratio = test.form->devicePixelRatioF();
        test.form->move(to->geometry().center() - test.form->rect().center());
        QTRY_VERIFY(test.form->devicePixelRatioF() != ratio);
        std::vector<tervane::ProcessEntry>& entries = test.source().entries;
        entries.pop_back();
        entries[2].threadCount = 9;
        test.tick();
        QVERIFY(leftAsAFullRepaint(*test.form, QStringLiteral("new-ratio")));
    }
};

TERVANE_QTEST_MAIN(PartialRepaintTest)
#include "PartialRepaintTest.moc"
