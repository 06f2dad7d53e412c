// The roads by which a run starts, fails and ends: errors shown where they
// rise, an error that escapes start-up, Exit, and the signals that end a
// session.
#include "TestForm.h"
#include "tests/fakes/GatedSnapshotSource.h"

#include "controller/FormDescription.h"
#include "platform/PlatformBackends.h"
#include "qt/window/ErrorBox.h"
#include "qt/window/StartUp.h"
#include "qt/window/TervaneApplication.h"

#include <QAction>
#include <QTimer>
#include <QtTest>

#include <csignal>

using tervane::testing::TestForm;

class RunAndErrorsTest : public QObject {
    Q_OBJECT
private slots:
    void anErrorInATickIsShownAndTheProgramGoesOn();
    void anErrorInACommandIsShownWhereItRoseAndTheProgramGoesOn();
    void anErrorThatEscapesStartUpShowsOneBoxAndNoWindow();
    void theRunEndsWithExitCodeZeroAndReleasesTheHideList();
    void aSignalThatEndsASessionEndsTheRunAsExitDoes_data();
    void aSignalThatEndsASessionEndsTheRunAsExitDoes();
};

namespace {

QStringList shownBoxes;
void recordErrorBox(const QString& title, const QString& text) { shownBoxes << title + QLatin1Char('|') + text; }

// Throws once the walk reaches its second entry, like memory running out.
class ExhaustedSnapshotSource final : public tervane::ProcessSnapshotSource {
public:
    std::unique_ptr<tervane::ProcessSnapshot> takeSnapshot() override {
        struct Snapshot final : tervane::ProcessSnapshot {
            int handed = 0;
            bool first(tervane::ProcessEntry& entry) override { return next(entry); }
            bool next(tervane::ProcessEntry& entry) override {
                if (++handed > 1) {
                    throw std::runtime_error("Out of memory");
                }
                entry = {77, 1, 1, "first", {}};
                return true;
            }
        };
        return std::make_unique<Snapshot>();
    }
};

// Notes a close event reaching the window.
class CloseWatch final : public QObject {
public:
    CloseWatch(bool& closed, QObject* parent) : QObject(parent), closed_(closed) {}
    bool eventFilter(QObject*, QEvent* event) override {
        closed_ = closed_ || event->type() == QEvent::Close;
        return false;
    }

private:
    bool& closed_;
};

// Fails every open as a platform error would, not as a refusal.
class FailingProcessControl final : public tervane::ProcessControl {
public:
    tervane::ProcessHandle openForTermination(const tervane::ProcessIdentity&) override {
        throw std::runtime_error("Access violation");
    }
    void terminate(tervane::ProcessHandle, std::uint32_t) override {}
    void release(tervane::ProcessHandle) override {}
};

// Backends that list nothing and signal nothing.
tervane::PlatformBackends fakeBackends() {
    return {std::make_unique<tervane::testing::ListedSnapshotSource>(),
            std::make_unique<tervane::testing::RecordingProcessControl>(), tervane::kLinuxExecutableNameRule};
}

// Backends whose walk never ends by itself, as a very long one, and signal
// nothing.
tervane::PlatformBackends endlessBackends(tervane::testing::GatedSnapshotSource*& walk) {
    auto source = std::make_unique<tervane::testing::GatedSnapshotSource>();
    source->holdAt(0, true);
    source->open();
    walk = source.get();
    return {std::move(source), std::make_unique<tervane::testing::RecordingProcessControl>(),
            tervane::kLinuxExecutableNameRule};
}

// Starts a read that only a stop ends, and waits until it is well under way.
void startEndlessRead(tervane::testing::GatedSnapshotSource& walk) {
    Form1->Timer1Timer(Form1->Timer1);
    walk.waitForEntries(1000);
}

}  // namespace

// Each command's error is shown before control goes back to the event loop:
// the toolkit sees no exception (QtTest would fail the test on one).
void RunAndErrorsTest::anErrorInACommandIsShownWhereItRoseAndTheProgramGoesOn() {
    shownBoxes.clear();
    const auto previous = tervane::setErrorBoxPresenter(&recordErrorBox);
    {
        auto source = std::make_unique<tervane::testing::ListedSnapshotSource>();
        source->entries = {{77, 1, 1, "self", 7}};
        TestForm test(std::move(source), std::make_unique<FailingProcessControl>());
        test.tick();
        // Time to see the rows before the double-click.
        QTest::qWait(tervane::form::kRowSteadyBeforeDoubleClickMs);
        const QPoint row = test.grid().visualRect(test.grid().model()->index(0, 0)).center();
        QTest::mouseClick(test.grid().viewport(), Qt::LeftButton, {}, row);
        test.form->Terminate1->trigger();
        QCOMPARE(shownBoxes, QStringList{QStringLiteral("Tervane|Access violation.")});

        // A double-click as the grid receives it: a click, then the second press.
        QTest::mouseClick(test.grid().viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(test.grid().viewport(), Qt::LeftButton, {}, row);
        QCOMPARE(shownBoxes.size(), 2);
        QVERIFY(test.form->isVisible());
        QVERIFY(test.form->Timer1->isActive());
        test.tick();
        QCOMPARE(test.grid().cell(tervane::kColumnProgram, 1), std::string("self"));
    }
    tervane::setErrorBoxPresenter(previous);
}

// The window is built, then its construction fails, as when no timer can
// be had: the error escapes the window's constructor.
void RunAndErrorsTest::anErrorThatEscapesStartUpShowsOneBoxAndNoWindow() {
    shownBoxes.clear();
    const auto previous = tervane::setErrorBoxPresenter(&recordErrorBox);
    const int exitCode = tervane::runMainWindow([]() -> TForm1* {
        TForm1 form(nullptr, fakeBackends());
        form.show();
        throw std::runtime_error("Not enough timers available");
    });
    tervane::setErrorBoxPresenter(previous);
    QCOMPARE(exitCode, 0);
    QCOMPARE(shownBoxes, QStringList{QStringLiteral("Tervane|Not enough timers available.")});
    QCOMPARE(Form1, nullptr);
    QVERIFY(HideList == nullptr);
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        QVERIFY2(!window->isVisible(), qPrintable(window->metaObject()->className()));
    }
}

// Also in the middle of a read that would never end by itself: the reader
// stops between two entries and is joined (a reader that did not would
// hang the test here).
void RunAndErrorsTest::theRunEndsWithExitCodeZeroAndReleasesTheHideList() {
    for (const bool midRead : {false, true}) {
        tervane::testing::GatedSnapshotSource* walk = nullptr;
        QTimer::singleShot(0, [midRead, &walk] {
            if (midRead) {
                startEndlessRead(*walk);
            }
            Form1->Exit1->trigger();
        });
        const int exitCode = tervane::runMainWindow(
            [midRead, &walk] { return new TForm1(nullptr, midRead ? endlessBackends(walk) : fakeBackends()); });
        QCOMPARE(exitCode, 0);
        QCOMPARE(Form1, nullptr);
        QVERIFY(HideList == nullptr);
    }
}

void RunAndErrorsTest::aSignalThatEndsASessionEndsTheRunAsExitDoes_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("midRead");
    for (const bool midRead : {false, true}) {
        const char* when = midRead ? " in the middle of a read" : "";
        QTest::addRow("SIGTERM%s", when) << SIGTERM << midRead;
        QTest::addRow("SIGINT%s", when) << SIGINT << midRead;
        QTest::addRow("SIGHUP%s", when) << SIGHUP << midRead;
    }
}

void RunAndErrorsTest::aSignalThatEndsASessionEndsTheRunAsExitDoes() {
    QFETCH(int, signal);
    QFETCH(bool, midRead);
    bool exitChosen = false;
    bool windowClosed = false;
    tervane::testing::GatedSnapshotSource* walk = nullptr;
    QTimer::singleShot(0, [signal, midRead, &walk, &exitChosen, &windowClosed] {
        QObject::connect(Form1->Exit1, &QAction::triggered, [&exitChosen] { exitChosen = true; });
        Form1->installEventFilter(new CloseWatch(windowClosed, Form1));
        if (midRead) {
            startEndlessRead(*walk);
        }
        ::raise(signal);
    });
    // Ends the loop should the signal not.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(5000);
    const int exitCode = tervane::runMainWindow(
        [midRead, &walk] { return new TForm1(nullptr, midRead ? endlessBackends(walk) : fakeBackends()); });
    QCOMPARE(exitCode, 0);
    QVERIFY(exitChosen);
    QVERIFY(!windowClosed);  // "Exit" ends the loop without closing the window
    QVERIFY(HideList == nullptr);
    QCOMPARE(Form1, nullptr);
}

void RunAndErrorsTest::anErrorInATickIsShownAndTheProgramGoesOn() {
    shownBoxes.clear();
    const auto previous = tervane::setErrorBoxPresenter(&recordErrorBox);
    {
        TestForm test(std::make_unique<ExhaustedSnapshotSource>(),
                      std::make_unique<tervane::testing::RecordingProcessControl>());
        QTRY_VERIFY_WITH_TIMEOUT(!shownBoxes.isEmpty(), 5000);
        QCOMPARE(shownBoxes.first(), QStringLiteral("Tervane|Out of memory."));
        // A read that fails halfway applies nothing.
        QCOMPARE(test.grid().cell(tervane::kColumnProgram, 1), std::string());
        QVERIFY(test.form->Timer1->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(shownBoxes.size() >= 2, 5000);  // the next tick runs again
    }
    tervane::setErrorBoxPresenter(previous);
    QCOMPARE(tervane::errorBoxText(QStringLiteral("Not enough timers available")),
             QStringLiteral("Not enough timers available."));
    QCOMPARE(tervane::errorBoxText(QStringLiteral("Done.")), QStringLiteral("Done."));
    QCOMPARE(tervane::errorBoxText(QStringLiteral("Failed!")), QStringLiteral("Failed!"));
    QCOMPARE(tervane::errorBoxText(QString()), QString());
}

// The program's own application object, which catches nothing: an error
// that got past a handler's guard would fail the test.
int main(int argc, char** argv) {
    tervane::TervaneApplication application(argc, argv);
    RunAndErrorsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "RunAndErrorsTest.moc"
