/*
 * Checks what the window does when a tick throws: the message appears in a modal box, ticks go on
 * behind it, and the rows already listed stay. The box keeps the main thread in its own loop, so a
 * second thread finds it, records it in a SeenBox and dismisses it; the main thread checks the
 * record after joining. A table of messages then covers the full stop added to the text.
 */
#include "WindowTestSupport.h"
#include "tests/fakes/ListedSnapshotSource.h"
#include "win32/window/ErrorBox.h"

#include <atomic>
#include <stdexcept>
#include <thread>

namespace tervane::testing {
namespace {

// Fails the second tick, as a platform out of memory would.
class FailingSnapshotSource final : public ProcessSnapshotSource {
public:
    std::unique_ptr<ProcessSnapshot> takeSnapshot() override {
        // The first call gives the row that must survive, the second throws, and later calls
        // succeed again, so the count can keep rising after the error.
        if (++ticks == 2) {
            throw std::runtime_error("Out of memory");
        }
        return listed.takeSnapshot();
    }
    // Atomic because the watcher thread reads it while snapshots are still being taken.
    std::atomic<int> ticks{0};
    ListedSnapshotSource listed;
};

struct SeenBox {
    std::string text;
    bool stopIcon = false;
    std::string okCaption;
    bool cancelButton = false;
    int ticksWhenSeen = 0;
    int ticksWhenDismissed = 0;
};

BOOL CALLBACK matchBox(HWND window, LPARAM found) {
    char className[16] = {};
    char title[16] = {};
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    ::GetClassNameA(window, className, sizeof(className));
    ::GetWindowTextA(window, title, sizeof(title));
    // #32770 is the system's dialog class; the process check keeps out a box with the same title
    // from another running copy.
    if (process == ::GetCurrentProcessId() && std::string(className) == "#32770" && std::string(title) == "Tervane") {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// The error box of this process, or null.
HWND findBox() {
    HWND found = nullptr;
    ::EnumWindows(&matchBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST(ErrorBoxTest, AnErrorInATickIsShownInTheBoxWhileTheTimerGoesOn) {
    auto source = std::make_unique<FailingSnapshotSource>();
    // The source is moved into the backends below, so the test reaches it through this reference
    // from then on.
    FailingSnapshotSource& failing = *source;
    failing.listed.entries = {{4, 0, 1, "System", std::nullopt}};
    PlatformBackends backends = OwnChildrenBackends().make();
    backends.snapshotSource = std::move(source);
    TForm1 form(::GetModuleHandleA(nullptr), std::move(backends));
    form.Show();

    SeenBox seen;
    std::atomic<bool> dismissed{false};
    std::thread watcher([&] {
        HWND box = nullptr;
        // Looks for about 5 seconds (500 times 10 ms), well within the 15 seconds the main thread
        // pumps.
        for (int i = 0; i < 500 && box == nullptr; ++i) {
            ::Sleep(10);
            box = findBox();
        }
        if (box == nullptr) {
            // Ends the pump at once; seen keeps its defaults, so the expectations below fail.
            dismissed = true;
            return;
        }
        seen.ticksWhenSeen = failing.ticks;
        char text[128] = {};
        ::GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
        seen.text = text;
        const HICON stop = ::LoadIconA(nullptr, MAKEINTRESOURCEA(32513));  // IDI_HAND
        // The system's icons are shared, so loading one again gives the same handle and comparing
        // handles is enough.
        seen.stopIcon = reinterpret_cast<HICON>(::SendDlgItemMessageA(box, 0x0440, STM_GETICON, 0, 0)) == stop;
        char ok[16] = {};
        ::GetDlgItemTextA(box, IDOK, ok, sizeof(ok));
        seen.okCaption = ok;
        seen.cancelButton = ::GetDlgItem(box, IDCANCEL) != nullptr;
        ::Sleep(1600);  // two ticks or more
        seen.ticksWhenDismissed = failing.ticks;
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        dismissed = true;
    });
    pumpUntil([&] { return dismissed.load(); }, 15000);
    // seen has no lock: it may be read only once the join has ended the watcher's writes.
    watcher.join();

    EXPECT_EQ(seen.text, "Out of memory.");
    EXPECT_TRUE(seen.stopIcon);
    EXPECT_EQ(seen.okCaption, "OK");
    EXPECT_FALSE(seen.cancelButton);
    EXPECT_GE(seen.ticksWhenDismissed, seen.ticksWhenSeen + 2);
    // The rows written before the error stay, and the program goes on.
    EXPECT_EQ(GridReader(form.sgProcs->handle()).text(0, kColumnProgram), "System");
    const int ticks = failing.ticks;
    EXPECT_TRUE(pumpUntil([&] { return failing.ticks > ticks; }, 3000));
}

struct TextCase {
    const char* message;
    const char* shown;
};
void PrintTo(const TextCase& c, std::ostream* out) { *out << '"' << c.message << '"'; }

class ErrorBoxTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ErrorBoxTextTest, AddsAFullStopAfterACharacterThatSortsAfterIt) {
    EXPECT_EQ(win32::errorBoxText(GetParam().message), GetParam().shown);
}

// '?' (63) and '9' (57) sort after '.' (46) and gain a stop; '-' (45) and '.' itself do not. The
// byte 0xE9 must compare as 233, since as a signed char it would be -23 and gain none.
INSTANTIATE_TEST_SUITE_P(Messages, ErrorBoxTextTest,
                         ::testing::Values(TextCase{"Not enough timers available", "Not enough timers available."},
                                           TextCase{"Done.", "Done."}, TextCase{"Why?", "Why?."}, TextCase{"a-", "a-"},
                                           TextCase{"9", "9."}, TextCase{"", ""}, TextCase{"caf\xe9", "caf\xe9."}));

}  // namespace
}  // namespace tervane::testing
