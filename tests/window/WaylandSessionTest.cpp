// In a Wayland session with Xwayland beside it, the program runs through X,
// where its window can be centred and kept on top. Run by
// scripts/on-wayland-desktop, with WAYLAND_DISPLAY and DISPLAY both set, and
// by scripts/on-x11-desktop, under a window manager that keeps windows above.
#include "TestForm.h"

#include "qt/window/DesktopCentring.h"
#include "qt/window/PlatformChoice.h"
#include "qt/window/TervaneApplication.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <xcb/xcb.h>

using tervane::testing::TestForm;

namespace {

// A property of the window as the X server holds it. The native window is
// made anew when the style changes: ask its handle, not the widget.
QString xProperty(const QWidget& window, const QString& name) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window.windowHandle()->winId()), name});
    if (!xprop.waitForFinished(10000) || xprop.exitCode() != 0) {
        return QStringLiteral("xprop failed: ") + QString::fromLocal8Bit(xprop.readAllStandardError());
    }
    return QString::fromLocal8Bit(xprop.readAllStandardOutput());
}

QString netWmState(const QWidget& window) { return xProperty(window, QStringLiteral("_NET_WM_STATE")); }

// The place the window asks the window manager for, from WM_NORMAL_HINTS.
QPoint requestedPlace(const QWidget& window) {
    const QString hints = xProperty(window, QStringLiteral("WM_NORMAL_HINTS"));
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("user specified location: (-?\\d+), (-?\\d+)")).match(hints);
    return match.hasMatch() ? QPoint(match.captured(1).toInt(), match.captured(2).toInt()) : QPoint(-1, -1);
}

// Sees the X server's _NET_WM_STATE requests as a window manager does: a
// client asks for a state of its mapped window by a message to the root.
class NetWmStateRequests {
public:
    NetWmStateRequests() : connection_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // The request goes to the root for structure notification, which
        // any client may select, and for redirection, which the manager holds.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        std::free(xcb_request_check(
            connection_, xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask)));
        state_ = atom("_NET_WM_STATE");
        above_ = atom("_NET_WM_STATE_ABOVE");
    }
    ~NetWmStateRequests() { xcb_disconnect(connection_); }
    NetWmStateRequests(const NetWmStateRequests&) = delete;
    NetWmStateRequests& operator=(const NetWmStateRequests&) = delete;

    // Waits up to 5 s for a request to add (true) or remove (false) the
    // above state of `window`.
    bool sawAbove(WId window, bool add) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                bool found = false;
                if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                    found = message->type == state_ && message->window == window &&
                            message->data.data32[0] == (add ? 1u : 0u) &&
                            (message->data.data32[1] == above_ || message->data.data32[2] == above_);
                }
                std::free(event);
                if (found) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // True when the window manager says it keeps windows above others.
    bool managerKeepsWindowsAbove() {
        const xcb_atom_t supported = atom("_NET_SUPPORTED");
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, root_, supported, XCB_ATOM_ATOM, 0, 1024), nullptr);
        bool keeps = false;
        if (reply != nullptr) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            keeps = std::find(atoms, atoms + xcb_get_property_value_length(reply) / 4, above_) !=
                    atoms + xcb_get_property_value_length(reply) / 4;
            std::free(reply);
        }
        return keeps;
    }

private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return found;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_atom_t state_ = XCB_ATOM_NONE;
    xcb_atom_t above_ = XCB_ATOM_NONE;
};

}  // namespace

class WaylandSessionTest : public QObject {
    Q_OBJECT
private slots:
    // X where an X display can be reached; Wayland where none is set or the
    // one set cannot be reached.
    void runsThroughTheExpectedPlatform() {
        QCOMPARE(QGuiApplication::platformName(), qEnvironmentVariable("TERVANE_EXPECTED_PLATFORM", "xcb"));
    }

    // weston's own window manager frames the window and lays it out by its
    // shell; what the program controls is the place it asks for: the centre
    // of the X screen, for the frame the window manager put around it.
    void asksToBeCentredOnTheXScreen() {
        TestForm test;
        TForm1& form = *test.form;
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        QCOMPARE(desktop.size(), QSize(1024, 768));
        // Centred again once the manager's frame is known, if it comes late.
        QTRY_COMPARE_WITH_TIMEOUT(requestedPlace(form), tervane::centredTopLeft(desktop, form.frameGeometry().size()),
                                  10000);
    }

    // The window asks the X server for the above state and gives it up
    // again; a window manager that keeps windows above (openbox, not
    // weston's) then records it in _NET_WM_STATE.
    void stayOnTopAsksForTheAboveStateAndDefaultGivesItUp() {
        TestForm test;
        TForm1& form = *test.form;
        const WId window = form.windowHandle()->winId();
        NetWmStateRequests requests;
        const bool recorded = requests.managerKeepsWindowsAbove();
        QVERIFY(!netWmState(form).contains(QStringLiteral("_NET_WM_STATE_ABOVE")));

        form.StayOnTop1Click(form.StayOnTop1);
        QVERIFY(requests.sawAbove(window, true));
        QCOMPARE(form.windowHandle()->winId(), window);
        if (recorded) {
            QTRY_VERIFY2(netWmState(form).contains(QStringLiteral("_NET_WM_STATE_ABOVE")),
                         qPrintable(netWmState(form)));
        }

        form.Default1Click(form.Default1);
        QVERIFY(requests.sawAbove(window, false));
        if (recorded) {
            QTRY_VERIFY2(!netWmState(form).contains(QStringLiteral("_NET_WM_STATE_ABOVE")),
                         qPrintable(netWmState(form)));
        }
        qInfo("the window manager %s the above state", recorded ? "recorded" : "does not keep");
    }
};

int main(int argc, char** argv) {
    // As the program itself starts.
    tervane::preferX11Platform(argc, argv);
    tervane::TervaneApplication application(argc, argv);
    WaylandSessionTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "WaylandSessionTest.moc"
