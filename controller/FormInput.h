#pragma once

#include "gridrules/GridRows.h"

namespace tervane::form {

// Modifier keys held with a press or a key.
struct Modifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
};

// The modifiers of a mouse press, and whether the toolkit paired it with
// the press before as the second of a double-click.
struct ShiftState {
    Modifiers held;
    bool doubleClick = false;
};

// A press or a key of the rows with these modifiers extends the selected
// block to the row rather than making that row the selection. Only Shift
// does: Ctrl+click selects the one row, as on the grid's own platform.
constexpr bool extendsSelection(Modifiers held) { return held.shift; }

// The keys the grid answers, as each window names its own key codes.
// Modifier keys alone are no key of the grid's.
enum class Key { Up, Down, PageUp, PageDown, Home, End, Left, Right, Menu, F10, Other };

// What a key does on the grid.
struct KeyAction {
    enum class Kind {
        // Not the grid's: the window may give it to its toolkit (copying).
        None,
        // Moves the focused row; with `extend` the block grows or shrinks.
        MoveRows,
        // Moves the focused cell along its row by `columns`, where the
        // window has one; the selection stays.
        MoveAlongRow,
        // Asks for the grid's menu at the grid's top-left corner.
        OpenMenu,
    };
    Kind kind = Kind::None;
    GridKey rows = GridKey::Up;
    bool extend = false;
    int columns = 0;
    friend bool operator==(const KeyAction&, const KeyAction&) = default;
};

// The arrows, Page Up/Down and Home/End move the rows, other modifiers than
// Shift changing nothing (Ctrl+Home is Home); the Menu key alone and
// Shift+F10 open the grid's menu.
KeyAction keyAction(Key key, Modifiers held);

}  // namespace tervane::form
