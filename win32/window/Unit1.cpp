#include "Unit1.h"

#include "DesktopCentring.h"
#include "ErrorBox.h"
#include "MenuAccessKeys.h"
#include "WindowDpi.h"

#include <windowsx.h>

#include <stdexcept>
#include <string>
#include <vector>

TForm1* Form1 = nullptr;
tervane::HiddenNameList* HideList = nullptr;

namespace {

const tervane::win32::WindowClass kFormClass{"TForm1", 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), "MAINICON"};
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// Where the stored form places the window before it is centred.
constexpr int kStoredLeft = 347;
constexpr int kStoredTop = 105;
// Sent when the window's DPI changes (Windows 8.1 on), which the headers
// of the oldest Windows the program runs on leave out.
constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED

// A font whose characters are `units` high, at `scale`.
HFONT unitFont(const char* face, int units, DWORD charset, tervane::win32::DpiScale scale) {
    return ::CreateFontA(-scale.toFontPixels(units), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

HMENU popupMenu(const std::vector<std::pair<UINT, std::string>>& items) {
    std::vector<std::string> captions;
    captions.reserve(items.size());
    for (const auto& item : items) {
        captions.push_back(item.second);
    }
    const std::vector<std::string> marked = tervane::win32::withAccessKeys(captions);
    const HMENU menu = ::CreatePopupMenu();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].second == "-") {
            ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            ::AppendMenuA(menu, MF_STRING, items[i].first, marked[i].c_str());
        }
    }
    return menu;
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
    createWindow(instance, kFormClass, 0, "Tervane", kFormStyle, {kStoredLeft, kStoredTop, kStoredLeft, kStoredTop},
                 nullptr);
    Handle = handle();
    try {
        // Sized once its monitor, and so its DPI, is known.
        scale_ = tervane::win32::windowDpi(Handle);
        createFonts();
        const SIZE outer = tervane::win32::outerSizeFor({scale_.toPixels(kClientWidth), scale_.toPixels(kClientHeight)},
                                                        kFormStyle, 0, scale_);
        ::SetWindowPos(Handle, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        sgProcs = std::make_unique<tervane::win32::StringGrid>(Handle, gridFont_, scale_);
        controller_ = std::make_unique<tervane::ProcessTableController>(*sgProcs, std::move(backends));
        layOut();
        createMenus();
        bindGrid();
        if (::SetTimer(Handle, Timer1, kRefreshIntervalMs, nullptr) == 0) {
            throw std::runtime_error("Not enough timers available");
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
    PopupMenu1 = popupMenu({{Terminate1, "Terminate Selected"},
                            {0, "-"},  // N1
                            {HideSelected1, "Hide Selected"},
                            {ShowAll1, "Show All"},
                            {0, "-"},  // N2
                            {Cancel1, "Close"}});
    PopupMenu2 = popupMenu({{StayOnTop1, "Stay On Top"},
                            {Default1, "Default"},
                            {Cancel2, "Close"},
                            {0, "-"},  // N3
                            {Exit1, "Exit"}});
}

void TForm1::bindGrid() {
    tervane::ProcessTableController& controller = *controller_;
    // The user's input on the grid, and its drawing, go to the controller.
    sgProcs->onLeftPress = [this, &controller](int y, bool inColumns, bool extend) {
        guarded([&] { controller.leftPress(y, inColumns, extend); });
    };
    sgProcs->onLeftDrag = [this, &controller](int y) { guarded([&] { controller.dragTo(y); }); };
    sgProcs->onLeftRelease = [&controller] { controller.leftRelease(); };
    sgProcs->onRowKey = [this, &controller](tervane::GridKey key, bool extend) {
        guarded([&] { controller.key(key, extend); });
    };
    sgProcs->onFrameDrawn = [&controller] { controller.frameDrawn(); };
    sgProcs->onDoubleClick = [this] { guarded([this] { sgProcsDblClick(sgProcs.get()); }); };
    sgProcs->onMouseDown = [this](tervane::GridButton button, bool shift, int x, int y) {
        guarded([&] { sgProcsMouseDown(sgProcs.get(), button, shift, x, y); });
    };
    sgProcs->onContextMenu = [this, &controller](POINT at, bool byRightPress) {
        // A right press fixed what the menu acts on when it went down.
        if (!byRightPress) {
            guarded([&] { controller.menuAsked(); });
        }
        popUp(PopupMenu1, at);
    };
}

void TForm1::createFonts() {
    formFont_ = unitFont("MS Sans Serif", 10, DEFAULT_CHARSET, scale_);
    gridFont_ = unitFont("MS Serif", 11, ANSI_CHARSET, scale_);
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
    // The menu's choice arrives as WM_COMMAND, after the menu has closed.
    ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, Handle, nullptr);
}

void TForm1::command(UINT item) {
    switch (item) {
    case Terminate1:
        sgProcsDblClick(this);
        break;
    case HideSelected1:
        HideSelected1Click(this);
        break;
    case ShowAll1:
        ShowAll1Click(this);
        break;
    case StayOnTop1:
        StayOnTop1Click(this);
        break;
    case Default1:
        Default1Click(this);
        break;
    case Exit1:
        Exit1Click(this);
        break;
    default:  // Cancel1, Cancel2: the menu has closed already
        break;
    }
}

LRESULT TForm1::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam == Timer1) {
            guarded([this] { Timer1Timer(this); });
        }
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
    case WM_CONTEXTMENU: {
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
    case WM_CLOSE: {
        TCloseAction action = caFree;
        guarded([&] { FormClose(this, action); });
        if (action != caNone) {
            ::PostQuitMessage(0);
        }
        return 0;
    }
    case WM_DESTROY:
        // Not the program's own shutdown, which destroys the window unrouted:
        // the window is gone, and the program ends as Exit does.
        ::PostQuitMessage(0);
        return 0;
    default:
        return defaultHandling(message, wParam, lParam);
    }
}

void TForm1::FormCreate(void* /*Sender*/) {
    HideList = &controller_->createHideList();
    sgProcs->setCell(tervane::kColumnId, 0, "ID");
    sgProcs->setCell(tervane::kColumnParent, 0, "Parent");
    sgProcs->setCell(tervane::kColumnProgram, 0, "Program");
    sgProcs->setCell(tervane::kColumnThreads, 0, "Threads");
}

void TForm1::Timer1Timer(void* /*Sender*/) { controller_->refresh(); }

void TForm1::HideSelected1Click(void* /*Sender*/) { controller_->hideTargets(); }

void TForm1::ShowAll1Click(void* /*Sender*/) { controller_->showAll(); }

// Ends the processes the user chose and saw highlighted when they gave the
// command, never whatever a refresh has moved into those rows since.
void TForm1::sgProcsDblClick(void* /*Sender*/) { controller_->terminateTargets(); }

// A right press on a row makes it the selection before the grid's menu
// opens, so the menu acts on the row clicked; a block is never disturbed.
void TForm1::sgProcsMouseDown(void* /*Sender*/, tervane::GridButton Button, bool /*Shift*/, int /*X*/, int Y) {
    if (Button == tervane::GridButton::Right) {
        controller_->rightPress(Y);
    }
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
void TForm1::Exit1Click(void* /*Sender*/) {
    releaseHideList();
    ::PostQuitMessage(0);
}

void TForm1::FormClose(void* /*Sender*/, TCloseAction& /*Action*/) { releaseHideList(); }

void TForm1::releaseHideList() {
    if (HideList == controller_->hideList()) {
        HideList = nullptr;
    }
    controller_->releaseHideList();
}
