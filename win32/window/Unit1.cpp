#include "Unit1.h"

#include "DesktopCentring.h"
#include "ErrorBox.h"
#include "WindowDpi.h"
#include "controller/CommandHandlers.h"
#include "controller/HeaderCaptions.h"
#include "controller/HideListLifetime.h"
#include "controller/MenuAccessKeys.h"

#include <windowsx.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

TForm1* Form1 = nullptr;
tervane::HiddenNameList* HideList = nullptr;

namespace {

using tervane::form::Command;

const tervane::win32::WindowClass kFormClass{"TForm1", 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), "MAINICON"};
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr int kStoredLeft = tervane::form::kStoredLeft;
constexpr int kStoredTop = tervane::form::kStoredTop;

// The identifiers the form's code names its items by are those of the form.
static_assert(tervane::form::kGridMenu[TForm1::Terminate1 - TForm1::kFirstMenuItem].name == "Terminate1");
static_assert(tervane::form::kGridMenu[TForm1::HideSelected1 - TForm1::kFirstMenuItem].name == "HideSelected1");
static_assert(tervane::form::kGridMenu[TForm1::ShowAll1 - TForm1::kFirstMenuItem].name == "ShowAll1");
static_assert(tervane::form::kGridMenu[TForm1::Cancel1 - TForm1::kFirstMenuItem].name == "Cancel1");
static_assert(tervane::form::kWindowMenu[TForm1::StayOnTop1 - TForm1::kWindowMenuItems].name == "StayOnTop1");
static_assert(tervane::form::kWindowMenu[TForm1::Default1 - TForm1::kWindowMenuItems].name == "Default1");
static_assert(tervane::form::kWindowMenu[TForm1::Cancel2 - TForm1::kWindowMenuItems].name == "Cancel2");
static_assert(tervane::form::kWindowMenu[TForm1::Exit1 - TForm1::kWindowMenuItems].name == "Exit1");
// Sent when the window's DPI changes (Windows 8.1 on), which the headers
// of the oldest Windows the program runs on leave out.
constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED

// A posted message: the window's thread applies the read when it gets to it.
class PostedReadHandOver final : public tervane::ReadHandOver {
public:
    explicit PostedReadHandOver(HWND window) : window_(window) {}
    void readFinished() override { ::PostMessageA(window_, TForm1::kReadFinished, 0, 0); }

private:
    HWND window_;
};

// A font of the form's, drawn at `scale`.
HFONT unitFont(const tervane::form::FontDescription& described, DWORD charset, tervane::win32::DpiScale scale) {
    const std::string face(described.family);
    return ::CreateFontA(-scale.toFontPixels(described.pixelHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
}

// The form's menu `items`, identified from `firstItem` on in their order.
HMENU popupMenu(std::span<const tervane::form::MenuItemDescription> items, UINT firstItem) {
    const std::vector<std::string> marked = tervane::withAccessKeys(items);
    const HMENU menu = ::CreatePopupMenu();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].isSeparator()) {
            ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            ::AppendMenuA(menu, MF_STRING, firstItem + i, marked[i].c_str());
        }
    }
    return menu;
}

// The command of the item `item` identifies, if any.
Command commandOf(UINT item) {
    const auto& grid = tervane::form::kGridMenu;
    const auto& window = tervane::form::kWindowMenu;
    if (item >= TForm1::kFirstMenuItem && item < TForm1::kFirstMenuItem + grid.size()) {
        return grid[item - TForm1::kFirstMenuItem].command;
    }
    if (item >= TForm1::kWindowMenuItems && item < TForm1::kWindowMenuItems + window.size()) {
        return window[item - TForm1::kWindowMenuItems].command;
    }
    return Command::None;
}

}  // namespace

template <typename Handler>
void TForm1::guarded(Handler handler) const {
    try {
        handler();
    } catch (const std::exception& error) {
        tervane::win32::showErrorBox(Handle, error.what());
    }
}

TForm1::TForm1(HINSTANCE instance) : TForm1(instance, tervane::makePlatformBackends()) {}

TForm1::TForm1(HINSTANCE instance, tervane::PlatformBackends backends) {
    Form1 = this;
    createWindow(instance, kFormClass, 0, std::string(tervane::form::kTitle).c_str(), kFormStyle,
                 {kStoredLeft, kStoredTop, kStoredLeft, kStoredTop}, nullptr);
    Handle = handle();
    try {
        // Sized once its monitor, and so its DPI, is known.
        scale_ = tervane::win32::windowDpi(Handle);
        createFonts();
        const SIZE outer = tervane::win32::outerSizeFor({scale_.toPixels(kClientWidth), scale_.toPixels(kClientHeight)},
                                                        kFormStyle, 0, scale_);
        ::SetWindowPos(Handle, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        sgProcs = std::make_unique<tervane::win32::StringGrid>(Handle, gridFont_, scale_);
        for (int column = 0; column < tervane::kColumnCount; ++column) {
            sgProcs->setColumnWidth(column, tervane::form::kColumns[static_cast<std::size_t>(column)].width);
        }
        controller_ = std::make_unique<tervane::ProcessTableController>(*sgProcs, std::move(backends));
        controller_->setDoubleClickTime(static_cast<int>(::GetDoubleClickTime()));
        readHandOver_ = std::make_unique<PostedReadHandOver>(Handle);
        controller_->startReader(*readHandOver_);
        layOut();
        createMenus();
        bindGrid();
        if (::SetTimer(Handle, Timer1, tervane::form::kRefreshIntervalMs, nullptr) == 0) {
            throw std::runtime_error(std::string(tervane::form::kNoTimerError));
        }
    } catch (...) {
        // No message may reach a window whose object never came to be.
        destroyWindow();
        deleteFonts();
        throw;
    }
    // An error in FormCreate does not stop the window from being built.
    guarded([this] { FormCreate(this); });
}

TForm1::~TForm1() {
    ::KillTimer(Handle, Timer1);
    if (controller_) {
        releaseHideList();
    }
    sgProcs.reset();
    ::DestroyMenu(PopupMenu1);
    ::DestroyMenu(PopupMenu2);
    destroyWindow();
    deleteFonts();
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

void TForm1::Show() {
    RECT frame;
    ::GetWindowRect(Handle, &frame);
    const POINT topLeft = tervane::win32::centredTopLeft(tervane::win32::virtualDesktop(),
                                                         {frame.right - frame.left, frame.bottom - frame.top});
    ::SetWindowPos(Handle, nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(Handle, SW_SHOWNORMAL);
    ::UpdateWindow(Handle);
}

void TForm1::createMenus() {
    PopupMenu1 = popupMenu(tervane::form::kGridMenu, kFirstMenuItem);
    PopupMenu2 = popupMenu(tervane::form::kWindowMenu, kWindowMenuItems);
}

void TForm1::bindGrid() {
    tervane::ProcessTableController& controller = *controller_;
    // The user's input on the grid, and its drawing, go to the controller.
    sgProcs->onMouseDown = [this](tervane::GridButton button, tervane::form::ShiftState shift, int x, int y) {
        guarded([&] { sgProcsMouseDown(sgProcs.get(), button, shift, x, y); });
    };
    sgProcs->onDoubleClick = [this, &controller] {
        guarded([&] {
            if (controller.takeDoubleClickCommand()) {
                sgProcsDblClick(sgProcs.get());
            }
        });
    };
    sgProcs->onPressElsewhere = [this, &controller] { guarded([&] { controller.pressElsewhere(); }); };
    sgProcs->onLeftDrag = [this, &controller](int y) { guarded([&] { controller.dragTo(y); }); };
    sgProcs->onLeftRelease = [&controller] { controller.leftRelease(); };
    sgProcs->onKey = [this, &controller](tervane::form::Key key, tervane::form::Modifiers held) {
        tervane::form::KeyAction action;
        guarded([&] { action = controller.key(key, held); });
        return action;
    };
    sgProcs->onFrameDrawn = [&controller] { controller.frameDrawn(); };
    sgProcs->onScroll = [this, &controller] { guarded([&] { controller.scrolled(); }); };
    sgProcs->onPointerLeave = [this, &controller] { guarded([&] { controller.pointerLeft(); }); };
    sgProcs->onFocusLost = [this, &controller] { guarded([&] { controller.activationLost(); }); };
    sgProcs->onContextMenu = [this, &controller](POINT at) {
        guarded([&] { controller.menuAsked(); });
        popUp(PopupMenu1, at);
    };
}

void TForm1::createFonts() {
    formFont_ = unitFont(tervane::form::kFormFont, DEFAULT_CHARSET, scale_);
    gridFont_ = unitFont(tervane::form::kGridFont, ANSI_CHARSET, scale_);
}

void TForm1::deleteFonts() {
    ::DeleteObject(formFont_);
    ::DeleteObject(gridFont_);
    formFont_ = gridFont_ = nullptr;
}

void TForm1::changeScale(tervane::win32::DpiScale scale, const RECT& suggested) {
    if (scale != scale_) {
        const HFONT oldFormFont = formFont_;
        const HFONT oldGridFont = gridFont_;
        scale_ = scale;
        createFonts();
        sgProcs->setScale(scale_, gridFont_);
        ::DeleteObject(oldFormFont);
        ::DeleteObject(oldGridFont);
    }
    // Windows suggests the place and size that keep the window's size in
    // units; the new size lays the grid out again.
    ::SetWindowPos(Handle, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    layOut();
}

void TForm1::layOut() {
    RECT client;
    ::GetClientRect(Handle, &client);
    const int strip = scale_.toPixels(kStripHeight);
    ::MoveWindow(sgProcs->handle(), 0, strip, client.right, std::max<LONG>(0, client.bottom - strip), TRUE);
}

void TForm1::popUp(HMENU menu, POINT at) {
    const std::uint64_t gesture = controller_->gesture();
    // A menu's loop would take the quit of a program on its way out; and
    // one menu is open at a time.
    if (ended_ || menuOpen_) {
        controller_->menuClosed(gesture);
        return;
    }
    menuOpen_ = true;
    menuOwner_ = this;
    const HHOOK filter = ::SetWindowsHookExA(WH_MSGFILTER, &menuLoopFilter, nullptr, ::GetCurrentThreadId());
    // The item chosen runs here, before the menu's closing ends the gesture
    // it was opened in. The menu opens under the pointer with its first
    // item a few pixels away: the right button chooses nothing, or the
    // second click of a right double-click would choose that item.
    const UINT item = static_cast<UINT>(
        ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, at.x, at.y, 0, Handle, nullptr));
    if (filter != nullptr) {
        ::UnhookWindowsHookEx(filter);
    }
    menuOwner_ = nullptr;
    menuOpen_ = false;
    // An ending asked for while the menu was open comes first: no item
    // chosen meanwhile runs after it, on a list it may have released.
    const Ending ending = std::exchange(endingAfterMenu_, Ending::None);
    if (item != 0 && ending == Ending::None) {
        guarded([&] { command(item); });
    }
    controller_->menuClosed(gesture);
    if (ending != Ending::None) {
        end(ending);
    }
}

LRESULT CALLBACK TForm1::menuLoopFilter(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_MENU && message->message == WM_QUIT && menuOwner_ != nullptr) {
        menuOwner_->end(Ending::Exit);
        // Taken: the menu's loop drops it, and the ending posts its own.
        return TRUE;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void TForm1::end(Ending ending) {
    if (ended_) {
        return;
    }
    if (menuOpen_) {
        if (endingAfterMenu_ == Ending::None) {
            endingAfterMenu_ = ending;
        }
        ::EndMenu();
        return;
    }
    switch (ending) {
    case Ending::Close: {
        TCloseAction action = caFree;
        guarded([&] { FormClose(this, action); });
        if (action == caNone) {
            return;
        }
        break;
    }
    case Ending::Exit:
        releaseHideList();
        break;
    case Ending::Destroyed:
    case Ending::None:
        break;
    }
    ended_ = true;
    // No tick refreshes a window on its way out.
    ::KillTimer(Handle, Timer1);
    ::PostQuitMessage(0);
}

void TForm1::command(UINT item) { runCommand(commandOf(item)); }

void TForm1::runCommand(Command command) {
    tervane::form::runCommand(command, {[this] { sgProcsDblClick(this); }, [this] { HideSelected1Click(this); },
                                        [this] { ShowAll1Click(this); }, [this] { StayOnTop1Click(this); },
                                        [this] { Default1Click(this); }, [this] { Exit1Click(this); }});
}

LRESULT TForm1::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam == Timer1) {
            guarded([this] { Timer1Timer(this); });
        }
        return 0;
    case kReadFinished:
        applyRead();
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == 0 && lParam == 0) {
            guarded([&] { command(LOWORD(wParam)); });
        }
        return 0;
    case WM_SIZE:
        if (sgProcs) {
            layOut();
        }
        return 0;
    case kDpiChanged:
        // Moved onto a monitor of another DPI, or the user changed the scale.
        if (sgProcs) {
            changeScale(tervane::win32::DpiScale(HIWORD(wParam)), *reinterpret_cast<const RECT*>(lParam));
        }
        return 0;
    case WM_SETFOCUS:
        // The grid is the window's only control that takes the focus.
        if (sgProcs) {
            ::SetFocus(sgProcs->handle());
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        // The bare strip above the grid, or the window's frame.
        if (controller_) {
            guarded([this] { controller_->pressElsewhere(); });
        }
        return defaultHandling(message, wParam, lParam);
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE && controller_) {
            guarded([this] { controller_->activationLost(); });
        }
        return defaultHandling(message, wParam, lParam);
    case WM_ACTIVATEAPP:
        if (wParam == FALSE && controller_) {
            guarded([this] { controller_->activationLost(); });
        }
        return defaultHandling(message, wParam, lParam);
    case WM_CONTEXTMENU: {
        // The title bar and the frame have the system's menu.
        if (lParam != -1 && defaultHandling(WM_NCHITTEST, 0, lParam) != HTCLIENT) {
            return defaultHandling(message, wParam, lParam);
        }
        // The grid answers requests over itself; what reaches the window
        // comes from the bare strip above the grid.
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (lParam == -1) {
            at = {0, 0};
            ::ClientToScreen(handle(), &at);
        }
        popUp(PopupMenu2, at);
        return 0;
    }
    case WM_CLOSE:
        end(Ending::Close);
        return 0;
    case WM_QUERYENDSESSION:
        // Nothing is kept past the session: it may end.
        return TRUE;
    case WM_ENDSESSION:
        // The session ends, or a restart manager closes the program
        // (ENDSESSION_CLOSEAPP): either way it ends as Exit does.
        if (wParam != FALSE) {
            end(Ending::Exit);
        }
        return 0;
    case WM_DESTROY:
        // Not the program's own shutdown, which destroys the window unrouted:
        // the window is gone, and the loop ends.
        end(Ending::Destroyed);
        return 0;
    default:
        return defaultHandling(message, wParam, lParam);
    }
}

void TForm1::FormCreate(void* /*Sender*/) {
    tervane::startHideList(*controller_, HideList);
    tervane::writeHeaderCaptions(*sgProcs);
}

void TForm1::Timer1Timer(void* /*Sender*/) { controller_->refresh(); }

void TForm1::applyRead() {
    guarded([this] { controller_->applyRead(); });
}

void TForm1::HideSelected1Click(void* /*Sender*/) { controller_->hideTargets(); }

void TForm1::ShowAll1Click(void* /*Sender*/) { controller_->showAll(); }

// Ends the processes the user chose and saw highlighted when they gave the
// command, never whatever a refresh has moved into those rows since.
void TForm1::sgProcsDblClick(void* /*Sender*/) { controller_->terminateTargets(); }

// A left press on a row selects it; a right press on a row makes it the
// selection before the grid's menu opens, so the menu acts on the row
// clicked, but never disturbs a block. Either begins a gesture.
void TForm1::sgProcsMouseDown(void* /*Sender*/, tervane::GridButton Button, tervane::form::ShiftState Shift, int X,
                              int Y) {
    controller_->mouseDown({Button, Shift, X, Y});
}

void TForm1::StayOnTop1Click(void* /*Sender*/) { SetFormStyle(fsStayOnTop); }

void TForm1::Default1Click(void* /*Sender*/) { SetFormStyle(fsNormal); }

TFormStyle TForm1::FormStyle() const {
    return (::GetWindowLongA(Handle, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0 ? fsStayOnTop : fsNormal;
}

// The window keeps its place, size and contents: only its stacking changes.
void TForm1::SetFormStyle(TFormStyle style) {
    if (FormStyle() == style) {
        return;
    }
    ::SetWindowPos(Handle, style == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Ends the message loop without closing the window, so FormClose does not run.
void TForm1::Exit1Click(void* /*Sender*/) { end(Ending::Exit); }

void TForm1::FormClose(void* /*Sender*/, TCloseAction& /*Action*/) { releaseHideList(); }

void TForm1::releaseHideList() { tervane::endHideList(*controller_, HideList); }
