/*
 * Checks how a Qt platform is chosen from the session's variables and arguments. A table feeds the
 * decision plain values and expects a platform list, or an empty string where nothing is to be
 * asked for. A second test goes through the real environment and a hand-built command line; its
 * steps depend on their order, as each call sees the variables left by the one before.
 */
#include "qt/window/PlatformChoice.h"

#include <QtTest>

using tervane::preferredQtPlatform;
using tervane::SessionPlatforms;

class PlatformChoiceTest : public QObject {
    Q_OBJECT
private slots:
    void prefersXWhereTheUserChoseNothing_data() {
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<bool>("chosenIsSet");
        QTest::addColumn<bool>("argument");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<bool>("displayIsSet");
        QTest::addColumn<QString>("asked");
        const QString xThenWayland = QStringLiteral("xcb;wayland");
        QTest::addRow("X display beside Wayland")
            << QByteArray() << false << false << QByteArray(":0") << true << xThenWayland;
        QTest::addRow("remote X display")
            << QByteArray() << false << false << QByteArray("host:10.0") << true << xThenWayland;
        QTest::addRow("empty platform variable is no choice")
            << QByteArray("") << true << false << QByteArray(":1") << true << xThenWayland;
        QTest::addRow("platform chosen by variable")
            << QByteArray("wayland") << true << false << QByteArray(":0") << true << QString();
        QTest::addRow("platform chosen by argument")
            << QByteArray() << false << true << QByteArray(":0") << true << QString();
        QTest::addRow("no X display") << QByteArray() << false << false << QByteArray() << false << QString();
        QTest::addRow("empty X display") << QByteArray() << false << false << QByteArray("") << true << QString();
    }
    void prefersXWhereTheUserChoseNothing() {
        QFETCH(QByteArray, chosen);
        QFETCH(bool, chosenIsSet);
        QFETCH(bool, argument);
        QFETCH(QByteArray, display);
        QFETCH(bool, displayIsSet);
        QFETCH(QString, asked);
        // Null stands for an unset variable and a pointer to "" for an empty one. The separate
        // flags carry that difference because constData() is not null even for a default
        // QByteArray.
        const SessionPlatforms session{chosenIsSet ? chosen.constData() : nullptr, argument,
                                       displayIsSet ? display.constData() : nullptr};
        QCOMPARE(QString::fromStdString(preferredQtPlatform(session)), asked);
    }

    // What the program reads of its own process: the variables and -platform.
    void readsTheEnvironmentAndTheCommandLine() {
        qunsetenv("QT_QPA_PLATFORM");
        qputenv("DISPLAY", ":7");
        // Writable arrays, since argv holds char* and a string literal does not convert to it.
        char program[] = "tervane";
        char option[] = "-platform";
        char name[] = "offscreen";
        char* withOption[] = {program, option, name, nullptr};
        tervane::preferX11Platform(3, withOption);
        // Has to be checked before the plain call below, which sets the variable.
        QVERIFY(!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
        char* plain[] = {program, nullptr};
        tervane::preferX11Platform(1, plain);
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb;wayland"));
        // The variable now holds a choice, so the call that wrote it above must leave it alone.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        tervane::preferX11Platform(1, plain);
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("offscreen"));
    }
};

// Creates a QCoreApplication, which loads no platform plugin, so the test needs no display.
QTEST_GUILESS_MAIN(PlatformChoiceTest)
#include "PlatformChoiceTest.moc"
