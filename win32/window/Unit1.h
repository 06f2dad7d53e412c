#pragma once

#include "controller/FormDescription.h"
#include "controller/ProcessTableController.h"
#include "monitor/HiddenNameList.h"
#include "platform/PlatformBackends.h"
#include "win32/base/BaseWindow.h"
#include "win32/base/DpiScale.h"
#include "win32/grid/StringGrid.h"

#include <windows.h>

#include <memory>

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStyle { fsNormal = 0, fsStayOnTop = 3 };

// The main window of the native Windows program: the bare strip along the
// top, the process grid below it, the refresh timer and the two context
// menus, with the same handlers as the Linux window. It draws, and hands the
// timer, the user's input on the grid and the grid's commands to its
// ProcessTableController.
class TForm1 : public tervane::win32::BaseWindow {
public:
    // Menu item identifiers, as a menu returns them and WM_COMMAND carries
    // them: the grid's menu's items from 101 on in the form's order, then
    // the window's menu's.
    static constexpr UINT kFirstMenuItem = 101;
    static constexpr UINT kWindowMenuItems = kFirstMenuItem + tervane::form::kGridMenu.size();
    enum MenuItem : UINT {
        Terminate1 = kFirstMenuItem,
        HideSelected1 = kFirstMenuItem + 2,
        ShowAll1 = kFirstMenuItem + 3,
        Cancel1 = kFirstMenuItem + 5,
        StayOnTop1 = kWindowMenuItems,
        Default1 = kWindowMenuItems + 1,
        Cancel2 = kWindowMenuItems + 2,
        Exit1 = kWindowMenuItems + 4,
    };
    // The timer keeps the form's name for it, as the handlers do.
    static constexpr UINT_PTR Timer1 = 1;  // NOLINT(readability-identifier-naming)
    // In units, pixels at 96 dpi (DpiScale): the bare strip above the grid,
    // and the client area the window opens with.
    static constexpr int kStripHeight = tervane::form::kStripHeight;
    static constexpr int kClientWidth = tervane::form::kClientWidth;
    static constexpr int kClientHeight = tervane::form::kClientHeight;

    explicit TForm1(HINSTANCE instance);
    TForm1(HINSTANCE instance, tervane::PlatformBackends backends);
    ~TForm1() override;

    // Centres the window on the whole desktop and shows it: once, at start.
    void Show();

    // The window, as handle() gives it, under the name the form's code knows.
    HWND Handle = nullptr;
    std::unique_ptr<tervane::win32::StringGrid> sgProcs;
    HMENU PopupMenu1 = nullptr;
    HMENU PopupMenu2 = nullptr;

    // Posted to the window when the reader has finished a read.
    static constexpr UINT kReadFinished = WM_APP + 1;

    void sgProcsDblClick(void* Sender);
    void Timer1Timer(void* Sender);
    // What the finished read changed goes into the table, on this thread,
    // between two frames.
    void applyRead();
    void FormCreate(void* Sender);
    void sgProcsMouseDown(void* Sender, tervane::GridButton Button, tervane::form::ShiftState Shift, int X, int Y);
    void StayOnTop1Click(void* Sender);
    void Default1Click(void* Sender);
    void Exit1Click(void* Sender);
    virtual void FormClose(void* Sender, TCloseAction& Action);
    void HideSelected1Click(void* Sender);
    void ShowAll1Click(void* Sender);

    TFormStyle FormStyle() const;
    void SetFormStyle(TFormStyle style);

    // What the grid's commands act on, and by which rule.
    const tervane::ProcessTableController& controller() const { return *controller_; }
    // The DPI the window is laid out and drawn at.
    tervane::win32::DpiScale scale() const { return scale_; }

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Runs a handler; an error in it is shown over the window, and the
    // program goes on.
    template <typename Handler>
    void guarded(Handler handler) const;
    void createMenus();
    void bindGrid();
    void createFonts();
    void deleteFonts();
    // The window's DPI is now `scale`, and Windows suggests `suggested` for
    // its frame.
    void changeScale(tervane::win32::DpiScale scale, const RECT& suggested);
    void layOut();
    void command(UINT item);
    void runCommand(tervane::form::Command command);
    // Opens `menu` at `at` and runs the item chosen; its closing then ends
    // the gesture that opened it.
    void popUp(HMENU menu, POINT at);
    void releaseHideList();

    // Posts the reader's finished reads to the window; it outlives the
    // controller, whose reader tells it.
    std::unique_ptr<tervane::ReadHandOver> readHandOver_;
    // How the program ends: by closing the window (FormClose, which may
    // refuse), as Exit does, or, the window being destroyed, by ending the
    // loop alone (the form releases the list as it goes).
    enum class Ending { None, Close, Exit, Destroyed };
    // Takes the road of `ending`, or, while a menu is open, ends the menu and
    // leaves it for popUp to take once the menu has closed. The program ends
    // once: later endings change nothing.
    void end(Ending ending);
    // A quit that a menu's own loop takes from the queue would be lost.
    static LRESULT CALLBACK menuLoopFilter(int code, WPARAM wParam, LPARAM lParam);

    std::unique_ptr<tervane::ProcessTableController> controller_;
    tervane::win32::DpiScale scale_;
    HFONT formFont_ = nullptr;
    HFONT gridFont_ = nullptr;
    bool menuOpen_ = false;
    // The ending asked for while a menu was open.
    Ending endingAfterMenu_ = Ending::None;
    bool ended_ = false;
    // The form whose menu is open, for menuLoopFilter.
    static inline TForm1* menuOwner_ = nullptr;
};

extern TForm1* Form1;
// Executable names left out of the table, which the window's controller
// holds from FormCreate until the program shuts down by either road; null
// before and after.
extern tervane::HiddenNameList* HideList;
