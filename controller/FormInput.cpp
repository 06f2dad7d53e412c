/*
 * Translates a key and its modifiers into a KeyAction value without touching the grid, so the
 * caller carries it out. Row keys heed Shift alone, while the menu keys demand an exact set of
 * modifiers.
 */
#include "FormInput.h"

namespace tervane::form {
namespace {

KeyAction moveRows(GridKey key, Modifiers held) { return {KeyAction::Kind::MoveRows, key, extendsSelection(held), 0}; }

// Shift must equal `shift` both ways: F10 without Shift fails just as Shift+Menu does.
bool only(Modifiers held, bool shift) { return held.shift == shift && !held.control && !held.alt; }

}  // namespace

KeyAction keyAction(Key key, Modifiers held) {
    switch (key) {
    case Key::Up:
        return moveRows(GridKey::Up, held);
    case Key::Down:
        return moveRows(GridKey::Down, held);
    case Key::PageUp:
        return moveRows(GridKey::PageUp, held);
    case Key::PageDown:
        return moveRows(GridKey::PageDown, held);
    case Key::Home:
        return moveRows(GridKey::Home, held);
    case Key::End:
        return moveRows(GridKey::End, held);
    case Key::Left:
        // GridKey::Up is filler matching the field's default; `columns` holds the direction.
        return {KeyAction::Kind::MoveAlongRow, GridKey::Up, false, -1};
    case Key::Right:
        return {KeyAction::Kind::MoveAlongRow, GridKey::Up, false, 1};
    case Key::Menu:
        return only(held, false) ? KeyAction{KeyAction::Kind::OpenMenu} : KeyAction{};
    case Key::F10:
        return only(held, true) ? KeyAction{KeyAction::Kind::OpenMenu} : KeyAction{};
    case Key::Other:
        break;
    }
    return {};
}

}  // namespace tervane::form
