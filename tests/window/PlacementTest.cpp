#include "QtTestMain.h"
#include "TestForm.h"

#include <QAction>
#include <QScreen>
#include <QWindow>
#include <QtTest>

using tervane::testing::TestForm;

namespace {

QRect virtualDesktop() { return QGuiApplication::primaryScreen()->virtualGeometry(); }

}  // namespace

// The offscreen platform reads its screens from a file when it starts, so
// each desktop below needs a process of its own: ctest runs every row with
// its file from desktops/ and skips the rows whose desktop is not there.
class PlacementTest : public QObject {
    Q_OBJECT
private slots:
    void firstShowCentresTheFrame_data() {
        QTest::addColumn<QRect>("desktop");
        QTest::addColumn<bool>("framed");
        QTest::addColumn<QPoint>("frameTopLeft");
        // The offscreen platform draws a frame of 2 px on every side: 335 x 262 outside.
        QTest::addRow("one-1024x768") << QRect(0, 0, 1024, 768) << true << QPoint(344, 253);
        QTest::addRow("one-1024x768-frameless") << QRect(0, 0, 1024, 768) << false << QPoint(346, 255);
        QTest::addRow("two-1024x768") << QRect(0, 0, 2048, 768) << false << QPoint(858, 255);
        QTest::addRow("two-stacked-1024x768") << QRect(0, 0, 1024, 1536) << true << QPoint(344, 637);
        QTest::addRow("small-320x240") << QRect(0, 0, 320, 240) << true << QPoint(0, 0);
    }
    void firstShowCentresTheFrame() {
        QFETCH(QRect, desktop);
        QFETCH(bool, framed);
        QFETCH(QPoint, frameTopLeft);
        if (virtualDesktop() != desktop) {
            QSKIP("runs on its own desktop");
        }
        TestForm test;
        TForm1& form = *test.form;
        if (form.windowHandle()->frameMargins().isNull() == framed) {
            QSKIP("runs on its own desktop");
        }
        QCOMPARE(form.size(), QSize(331, 258));
        QCOMPARE(form.frameGeometry().topLeft(), frameTopLeft);
        QCOMPARE(form.windowHandle()->framePosition(), frameTopLeft);
        const QMargins margins = form.windowHandle()->frameMargins();
        QCOMPARE(form.geometry().topLeft(), frameTopLeft + QPoint(margins.left(), margins.top()));
    }

    void isPlacedOnlyOnce() {
        TestForm test;
        TForm1& form = *test.form;
        QWindow& native = *form.windowHandle();
        const QPoint movedTo(10, 20);
        native.setFramePosition(movedTo);  // as the user would
        QTRY_COMPARE(native.framePosition(), movedTo);
        QTRY_COMPARE(form.geometry(), native.geometry());

        form.hide();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(form.windowHandle()->framePosition(), movedTo);

        // Stay On Top re-creates the native window and shows it again.
        for (QAction* command : {form.StayOnTop1, form.Default1}) {
            command->trigger();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QTRY_COMPARE(form.windowHandle()->framePosition(), movedTo);
        }
    }

    // A window manager that decorates the window once it is mapped makes
    // the frame known only after the first show.
    void centresTheFrameAWindowManagerAdds() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X11 desktop with a window manager");
        }
        TestForm test;
        QWindow& native = *test.form->windowHandle();
        QTRY_VERIFY_WITH_TIMEOUT(!native.frameMargins().isNull(), 10000);
        const QSize frame = native.frameGeometry().size();
        QVERIFY(frame.width() > 331 || frame.height() > 258);
        const QRect desktop = virtualDesktop();
        const QPoint centred((desktop.width() - frame.width()) / 2, (desktop.height() - frame.height()) / 2);
        QTRY_COMPARE_WITH_TIMEOUT(native.framePosition(), centred, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(test.form->frameGeometry().topLeft(), centred, 10000);
        QCOMPARE(test.form->size(), QSize(331, 258));
    }
};

TERVANE_QTEST_MAIN(PlacementTest)
#include "PlacementTest.moc"
