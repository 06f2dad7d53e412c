#pragma once

#include "InOpenMenu.h"
#include "MessagePump.h"
#include "monitor/ProcessControl.h"
#include "platform/PlatformBackends.h"
#include "platform/win32/ToolhelpSnapshotSource.h"
#include "platform/win32/WideNames.h"
#include "platform/win32/Win32ProcessControl.h"
#include "tests/fakes/ListedSnapshotSource.h"
#include "win32/window/Unit1.h"

#include <commctrl.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tervane::testing {

// A read the timer started, applied as soon as the reader has it: until the
// next tick the reader leaves a listed source alone, so a test may change it.
inline void settled(TForm1& form) {
    while (form.controller().readInFlight()) {
        form.applyRead();
        ::Sleep(0);
    }
}

// One tick as the timer runs it, its read applied as soon as the reader has
// it, with no message handled: nothing is drawn yet.
inline void tickApplied(TForm1& form) {
    // A read the timer started is applied first, so this one is the test's.
    settled(form);
    form.Timer1Timer(nullptr);
    settled(form);
}

// The identifiers of the children a test started: the test adds to them
// while the window's reader looks them up on its own thread.
class ChildIds {
public:
    void insert(std::uint32_t id) {
        const std::lock_guard lock(mutex_);
        ids_.insert(id);
    }
    void insert(std::initializer_list<std::uint32_t> ids) {
        const std::lock_guard lock(mutex_);
        ids_.insert(ids);
    }
    std::size_t count(std::uint32_t id) const {
        const std::lock_guard lock(mutex_);
        return ids_.count(id);
    }

private:
    mutable std::mutex mutex_;
    std::set<std::uint32_t> ids_;
};

// Ends only processes this test started: any other identifier is refused
// before it can reach the system.
class OwnChildrenProcessControl final : public ProcessControl {
public:
    explicit OwnChildrenProcessControl(std::shared_ptr<ChildIds> children) : children_(std::move(children)) {}

    // Only a child is opened, and only to read its creation time.
    ProcessIdentity identify(const ProcessIdentity& listed) override {
        return children_->count(listed.processId) != 0 ? real_.identify(listed) : listed;
    }
    ProcessHandle openForTermination(const ProcessIdentity& process) override {
        opened.push_back(process.processId);
        if (children_->count(process.processId) == 0) {
            return kNoProcessHandle;
        }
        return real_.openForTermination(process);
    }
    void terminate(ProcessHandle handle, std::uint32_t exitCode) override { real_.terminate(handle, exitCode); }
    void release(ProcessHandle handle) override { real_.release(handle); }

    std::vector<std::uint32_t> opened;

private:
    win32::Win32ProcessControl real_;
    std::shared_ptr<ChildIds> children_;
};

// The real ToolHelp snapshot showing only the children a test started
// itself (Wine may give a test other children, such as conhost.exe).
class OwnChildrenSnapshotSource final : public ProcessSnapshotSource {
public:
    explicit OwnChildrenSnapshotSource(std::shared_ptr<ChildIds> children) : children_(std::move(children)) {}

    std::unique_ptr<ProcessSnapshot> takeSnapshot() override {
        auto snapshot = real_.takeSnapshot();
        return snapshot ? std::make_unique<Filtered>(std::move(snapshot), *children_) : nullptr;
    }

private:
    class Filtered final : public ProcessSnapshot {
    public:
        Filtered(std::unique_ptr<ProcessSnapshot> inner, const ChildIds& children)
            : inner_(std::move(inner)), children_(children) {}
        bool first(ProcessEntry& entry) override { return skipStrangers(inner_->first(entry), entry); }
        bool next(ProcessEntry& entry) override { return skipStrangers(inner_->next(entry), entry); }

    private:
        bool skipStrangers(bool found, ProcessEntry& entry) {
            while (found && (entry.parentProcessId != ::GetCurrentProcessId() || !children_.count(entry.processId))) {
                found = inner_->next(entry);
            }
            return found;
        }
        std::unique_ptr<ProcessSnapshot> inner_;
        const ChildIds& children_;
    };

    win32::ToolhelpSnapshotSource real_;
    std::shared_ptr<ChildIds> children_;
};

// The real ToolHelp snapshot showing only this test's children, and a
// control that ends nothing else.
struct OwnChildrenBackends {
    std::shared_ptr<ChildIds> children = std::make_shared<ChildIds>();
    OwnChildrenProcessControl* control = nullptr;

    PlatformBackends make() {
        auto ownControl = std::make_unique<OwnChildrenProcessControl>(children);
        control = ownControl.get();
        return {std::make_unique<OwnChildrenSnapshotSource>(children), std::move(ownControl),
                win32::kWin32ExecutableNameRule, &win32::wideNamesEqualIgnoringCase};
    }
};

// `made` with a listed snapshot in place of the system's: the window lists
// what the test writes into `listed`.
inline PlatformBackends withListedSnapshot(PlatformBackends made, ListedSnapshotSource*& listed) {
    auto source = std::make_unique<ListedSnapshotSource>();
    listed = source.get();
    made.snapshotSource = std::move(source);
    return made;
}

// Reads a grid the way an outside program does: with list view messages.
class GridReader {
public:
    explicit GridReader(HWND grid) : grid_(grid) {}

    int itemCount() const { return static_cast<int>(::SendMessageA(grid_, LVM_GETITEMCOUNT, 0, 0)); }
    std::string text(int item, int column) const {
        char buffer[260] = {};
        LVITEMA request{};
        request.iSubItem = column;
        request.pszText = buffer;
        request.cchTextMax = sizeof(buffer);
        const auto length =
            ::SendMessageA(grid_, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&request));
        return std::string(buffer, static_cast<std::size_t>(length));
    }
    // The same text through the wide message: UTF-16, exactly as shown.
    std::u16string wideText(int item, int column) const {
        wchar_t buffer[260] = {};
        LVITEMW request{};
        request.iSubItem = column;
        request.pszText = buffer;
        request.cchTextMax = static_cast<int>(std::size(buffer));
        const auto length =
            ::SendMessageW(grid_, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&request));
        return {buffer, buffer + length};
    }
    std::string header(int column) const {
        char buffer[64] = {};
        LVCOLUMNA request{};
        request.mask = LVCF_TEXT;
        request.pszText = buffer;
        request.cchTextMax = sizeof(buffer);
        ::SendMessageA(grid_, LVM_GETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&request));
        return buffer;
    }
    // Grid rows (item + 1) selected, top to bottom.
    std::vector<int> selectedRows() const {
        std::vector<int> rows;
        for (auto item = ::SendMessageA(grid_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); item >= 0;
             item = ::SendMessageA(grid_, LVM_GETNEXTITEM, static_cast<WPARAM>(item), LVNI_SELECTED)) {
            rows.push_back(static_cast<int>(item) + 1);
        }
        return rows;
    }
    // The grid row of the first item whose ID column reads `id`, or -1.
    int rowOfId(std::uint32_t id) const {
        for (int item = 0; item < itemCount(); ++item) {
            if (text(item, kColumnId) == std::to_string(id)) {
                return item + 1;
            }
        }
        return -1;
    }

private:
    HWND grid_;
};

// LPARAM of a mouse message at client pixels (x, y).
inline LPARAM at(int x, int y) { return MAKELPARAM(x, y); }

// Opens whatever a context-menu request brings up and closes it again,
// telling which menu it was.
inline HMENU menuOpenedBy(const std::function<void()>& request) {
    InOpenMenu closing([](HWND) { ::EndMenu(); });
    request();
    return closing.menu();
}

// The DPI the Wine session was asked to run the test at (TERVANE_WINE_DPI,
// which tests/win32/wine-session reads too), or 0 when none was.
inline int sessionDpi() {
    const char* dpi = std::getenv("TERVANE_WINE_DPI");
    return dpi != nullptr ? std::atoi(dpi) : 0;
}

// The window under test over `backends`, shown, and released after each
// test; it takes the globals Form1 and HideList with it. Positions are given
// in units, pixels at 96 dpi, and sent as the screen's pixels.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        createForm();
        form->Show();
        // A session that did not take the DPI asked for would test 96 dpi twice.
        if (sessionDpi() != 0) {
            ASSERT_EQ(form->scale().dpi(), sessionDpi());
        }
    }
    void TearDown() override { form.reset(); }
    virtual void createForm() { form = std::make_unique<TForm1>(::GetModuleHandleA(nullptr), backends.make()); }
    HWND gridWindow() const { return form->sgProcs->handle(); }
    GridReader grid() const { return GridReader(gridWindow()); }
    // The first pixel of the unit `units`, at the window's DPI.
    int pixels(int units) const { return form->scale().toPixels(units); }
    // A command outside any menu, as only a program gives it.
    void choose(UINT item) { ::SendMessageA(form->Handle, WM_COMMAND, item, 0); }
    // The menu that `open` brings up, `expected`, and `item` chosen in it by
    // its access key, as the user types it while the menu is open; first,
    // inside the open menu, `meanwhile` runs (a refresh, say). The command
    // has run when this returns, however the menu delivers it.
    void chooseInMenu(const std::function<void()>& open, HMENU expected, UINT item,
                      const std::function<void()>& meanwhile = {}) {
        const WORD key = accessKeyOf(expected, item);
        ASSERT_NE(key, 0) << "item " << item << " has no access key";
        // Keys go to the active window's thread, whose loop the menu runs.
        ASSERT_EQ(::GetForegroundWindow(), form->Handle);
        InOpenMenu choosing([&](HWND) {
            if (meanwhile) {
                meanwhile();
            }
            // What the test checks before the command failed: no command.
            if (HasFatalFailure()) {
                ::EndMenu();
            } else {
                typeKeyFromInsideALoop(key);
            }
        });
        open();
        // A choice posted as WM_COMMAND, and the key's release, arrive now.
        pumpUntil([] { return true; }, 0);
        ASSERT_TRUE(choosing.ran()) << "no menu opened";
        EXPECT_EQ(choosing.menu(), expected);
        EXPECT_FALSE(choosing.stuck()) << "the access key never reached the menu";
    }
    // The grid's menu asked for by the Menu key, and `item` chosen in it.
    void chooseAfterMenuKey(UINT item, const std::function<void()>& meanwhile = {}) {
        chooseInMenu([&] { ::SendMessageA(gridWindow(), WM_KEYDOWN, VK_APPS, 0); }, form->PopupMenu1, item, meanwhile);
    }
    // The grid's menu opened by a right click at client pixels (x, y) of the
    // grid, and `item` chosen in it.
    void chooseAfterRightClick(int x, int y, UINT item, const std::function<void()>& meanwhile = {}) {
        chooseInMenu(
            [&] {
                pressAt(WM_RBUTTONDOWN, MK_RBUTTON, x, y);
                ::SendMessageA(gridWindow(), WM_RBUTTONUP, 0, at(x, y));
            },
            form->PopupMenu1, item, meanwhile);
    }
    // Draws what waits to be drawn, as the screen shows it before the user
    // presses.
    void drawn() { ::UpdateWindow(gridWindow()); }
    // A press of `message` at client pixels (x, y) of the grid, on the rows
    // as drawn.
    void pressAt(UINT message, WPARAM keys, int x, int y) {
        drawn();
        ::SendMessageA(gridWindow(), message, keys, at(x, y));
    }
    // Client y, in pixels, in the middle of grid row `row` as the grid shows
    // it now; the row count gives the band just below the last row.
    int rowY(int row) const {
        return pixels((row - form->sgProcs->topRow() + GridRows::kFixedRows) * GridRows::kRowPitch +
                      GridRows::kRowPitch / 2);
    }
    int belowTheRows() const { return rowY(form->sgProcs->rowCount()); }
    // The user's own mouse, as the system delivers it: a click is a press
    // and a release; a double click follows the first click with a double
    // click message and a release.
    void clickAt(int y) {
        pressAt(WM_LBUTTONDOWN, MK_LBUTTON, pixels(30), y);
        ::SendMessageA(gridWindow(), WM_LBUTTONUP, 0, at(pixels(30), y));
    }
    void secondClickAt(int y) {
        ::SendMessageA(gridWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, at(pixels(30), y));
        ::SendMessageA(gridWindow(), WM_LBUTTONUP, 0, at(pixels(30), y));
    }
    void doubleClickAt(int y) {
        clickAt(y);
        secondClickAt(y);
    }
    void clickRow(int row) { clickAt(rowY(row)); }
    // Waits for the refresh to list `id`; gives its row.
    int waitForRow(std::uint32_t id) {
        int row = -1;
        pumpUntil([&] { return (row = grid().rowOfId(id)) > 0; }, 10000);
        return row;
    }

    OwnChildrenBackends backends;
    std::unique_ptr<TForm1> form;
};

}  // namespace tervane::testing
