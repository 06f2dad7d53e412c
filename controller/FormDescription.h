#pragma once

#include "monitor/ProcessTableGrid.h"

#include <array>
#include <string_view>

namespace tervane::form {

// The main window as both windows build it, whatever toolkit draws it:
// its title, sizes, fonts, columns, refresh interval and menus. Lengths are
// pixels at 96 dpi.

inline constexpr std::string_view kTitle = "Tervane";
// The error a window gives when its refresh timer cannot start.
inline constexpr std::string_view kNoTimerError = "Not enough timers available";
inline constexpr int kRefreshIntervalMs = 700;
// How long a row must have shown its process before the first press of a
// double-click that ends it: a person's time to see that a row changed and
// hold back the click.
inline constexpr int kRowSteadyBeforeDoubleClickMs = 400;

// The client area the window opens with, and the bare strip along its top
// that holds the window's own menu; the grid fills the rest.
inline constexpr int kClientWidth = 331;
inline constexpr int kClientHeight = 258;
inline constexpr int kStripHeight = 16;
// Where the stored form places the window before it is centred.
inline constexpr int kStoredLeft = 347;
inline constexpr int kStoredTop = 105;

// A font by the family the form names and its pixel height; where the family
// is missing, the nearest one of the same kind serves.
struct FontDescription {
    std::string_view family;
    int pixelHeight;
    bool serif;
};
inline constexpr FontDescription kFormFont{"MS Sans Serif", 10, false};
inline constexpr FontDescription kGridFont{"MS Serif", 11, true};

struct ColumnDescription {
    std::string_view caption;
    int width;
};
inline constexpr std::array<ColumnDescription, kColumnCount> kColumns{{
    {"ID", 62},
    {"Parent", 59},
    {"Program", 133},
    {"Threads", 51},
}};

// What choosing a menu item does. The "Close" items only dismiss their menu.
enum class Command { None, Terminate, HideSelected, ShowAll, StayOnTop, Default, Exit };

struct MenuItemDescription {
    // The item's name in the form's code.
    std::string_view name;
    // "-" draws a separator.
    std::string_view caption;
    Command command;
    bool isSeparator() const { return caption == "-"; }
};

// The grid's menu: a right click on the grid, the Menu key or Shift+F10.
inline constexpr std::array<MenuItemDescription, 6> kGridMenu{{
    {"Terminate1", "Terminate Selected", Command::Terminate},
    {"N1", "-", Command::None},
    {"HideSelected1", "Hide Selected", Command::HideSelected},
    {"ShowAll1", "Show All", Command::ShowAll},
    {"N2", "-", Command::None},
    {"Cancel1", "Close", Command::None},
}};

// The window's menu: a right click on the bare strip above the grid.
inline constexpr std::array<MenuItemDescription, 5> kWindowMenu{{
    {"StayOnTop1", "Stay On Top", Command::StayOnTop},
    {"Default1", "Default", Command::Default},
    {"Cancel2", "Close", Command::None},
    {"N3", "-", Command::None},
    {"Exit1", "Exit", Command::Exit},
}};

}  // namespace tervane::form
