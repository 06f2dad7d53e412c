#include "QtTestMain.h"
// The window on a dense screen: at a device pixel ratio of 2, and of 1.5
// where logical positions fall between pixels. ctest runs it at each scale,
// on the offscreen platform and on an X server that says 192 dpi.
#include "TestForm.h"

#include "qt/window/TervaneApplication.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QtTest>

#include <cmath>

using tervane::RowSelection;
using tervane::StringGrid;
using tervane::testing::TestForm;

namespace {

// A press of `button` where the window system reports the pointer: at a
// whole device pixel of the viewport, which is a fraction of a logical one.
void pressAtDevicePixel(StringGrid& grid, Qt::MouseButton button, int x, int y, qreal ratio) {
    QWidget* viewport = grid.viewport();
    const QPointF local(x / ratio, y / ratio);
    const QPointF global = viewport->mapToGlobal(QPointF(0, 0)) + local;
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, button, button, Qt::NoModifier,
                      QPointingDevice::primaryPointingDevice());
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, button, Qt::NoButton, Qt::NoModifier,
                        QPointingDevice::primaryPointingDevice());
    QApplication::sendEvent(viewport, &release);
}

}  // namespace

class DenseScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        const QByteArray expected = qgetenv("TERVANE_EXPECTED_PIXEL_RATIO");
        TestForm test;
        qInfo("device pixel ratio %g", test.form->devicePixelRatioF());
        if (!expected.isEmpty()) {
            QCOMPARE(test.form->devicePixelRatioF(), expected.toDouble());
        }
    }

    // Sizes stay in logical pixels: the window, its fonts and the rows grow
    // with the ratio together.
    void theLayoutKeepsItsLogicalSizes() {
        TestForm test;
        test.listNumbered(5);
        test.tick();
        QCOMPARE(test.form->size(), QSize(331, 258));
        QCOMPARE(test.grid().geometry(), QRect(0, 16, 331, 242));
        QCOMPARE(test.grid().horizontalHeader()->height(), 19);
        QCOMPARE(test.grid().rowHeight(0), 19);
        QCOMPARE(QFontInfo(test.form->font()).pixelSize(), 10);
        QCOMPARE(QFontInfo(test.grid().font()).pixelSize(), 11);
        const qreal ratio = test.form->devicePixelRatioF();
        const QImage drawn = test.form->grab().toImage();
        QCOMPARE(drawn.size(), QSize(std::lround(331 * ratio), std::lround(258 * ratio)));
    }

    // Every device pixel row of the table: a right press there targets the
    // row drawn in that logical pixel, and a left press selects the same.
    void aPressAtEveryDevicePixelTargetsTheRowDrawnThere() {
        TestForm test;
        test.listNumbered(20);
        test.tick();
        StringGrid& grid = test.grid();
        const qreal ratio = test.form->devicePixelRatioF();
        const int header = grid.horizontalHeader()->height();
        const int pixels = static_cast<int>(5 * 19 * ratio);
        for (int y = 0; y < pixels; ++y) {
            const int logical = static_cast<int>(std::floor(y / ratio));
            const int expected = grid.topRow() + (header + logical) / 19 - 1;

            grid.selectRows(10, 10);
            pressAtDevicePixel(grid, Qt::RightButton, 30, y, ratio);
            QVERIFY2(grid.selection() == (RowSelection{expected, expected}),
                     qPrintable(QStringLiteral("right press at device pixel %1: rows %2..%3, drawn %4")
                                    .arg(y)
                                    .arg(grid.selection().top)
                                    .arg(grid.selection().bottom)
                                    .arg(expected)));

            grid.selectRows(10, 10);
            pressAtDevicePixel(grid, Qt::LeftButton, 30, y, ratio);
            QVERIFY2(grid.selection() == (RowSelection{expected, expected}),
                     qPrintable(QStringLiteral("left press at device pixel %1: rows %2..%3, drawn %4")
                                    .arg(y)
                                    .arg(grid.selection().top)
                                    .arg(grid.selection().bottom)
                                    .arg(expected)));
        }
    }
};

TERVANE_QTEST_MAIN(DenseScreenTest)
#include "DenseScreenTest.moc"
