/*
 * Turns window messages into calls on the listeners and GridRows, and turns the resulting state
 * into scroll bars, paint requests and accessibility events. Input enters through handleMessage,
 * where mouse positions become units before a callback or a sizing step sees them. Layout changes
 * end in showRows, which fits the scroll position, asks for a redraw and announces what moved.
 * Cell writes take a cheaper path: setCell stores text and sets flags, and a later
 * drawWrittenCells gathers many writes into one repaint request. The announced members remember
 * what accessibility clients last heard.
 */
#include "StringGrid.h"

#include "GridAccessible.h"

#include <windowsx.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

namespace tervane::win32 {
namespace {

// CS_DBLCLKS is what makes Windows send the WM_*BUTTONDBLCLK messages handled below; without it a
// second press would arrive as another plain press.
constexpr WindowClass kGridClass{"TervaneStringGrid", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW};
constexpr int kWheelRows = 3;
// How near a column border, in units, a header press sizes the column.
constexpr int kBorderGrip = 2;

// The high bit of GetKeyState says the key is down; the low bit is only the toggle state, so it is
// masked out.
bool held(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

form::Modifiers modifiersHeld() { return {held(VK_SHIFT), held(VK_CONTROL), held(VK_MENU)}; }

}  // namespace

// cells_ has to start with as many rows as rows_ does: setRowCount compares against rows_ alone
// and returns early on an equal count, without resizing cells_.
StringGrid::StringGrid(HWND parent, HFONT font, DpiScale scale) : font_(font), scale_(scale), cells_(2) {
    createWindow(reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(parent, GWLP_HINSTANCE)), kGridClass, 0, "",
                 WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | WS_CLIPSIBLINGS, {},
                 parent);
    showRows();
}

StringGrid::~StringGrid() {
    // The grid owns one reference, and a client may own more. Detaching first clears the object's
    // pointer to the grid, so an object that outlives this Release does not reach into a destroyed
    // grid.
    if (accessible_ != nullptr) {
        accessible_->detach();
        accessible_->Release();
    }
    destroyWindow();
}

void StringGrid::setRowCount(int count) {
    // At least one data row stays below the fixed rows, so a count of 0 becomes kFixedRows + 1.
    count = std::max(count, GridRows::kFixedRows + 1);
    if (count == rowCount()) {
        return;
    }
    // The cells are resized before showRows asks for a redraw, so storage and row rules agree by
    // the next paint. Rows that remain keep their text, and added ones start empty.
    cells_.resize(static_cast<std::size_t>(count));
    rows_.setRowCount(count);
    showRows();
}

void StringGrid::setCell(int column, int row, std::string_view text) {
    // Both lookups are checked: a negative index turns into a huge std::size_t, so it throws
    // std::out_of_range just as one past the end does.
    std::string& cell = cells_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
    // Writing the same text again sets no flag, so a refresh that rewrites every cell with equal
    // values causes no repaint and no name event.
    if (cell != text) {
        cell = text;
        cellsChanged_ = true;
        focusedRowRenamed_ = focusedRowRenamed_ || row == rows_.focusedRow();
        // A write from outside a refresh shows at the next paint as well.
        if (row == 0) {
            ::InvalidateRect(handle(), nullptr, FALSE);
        }
    }
}

// Returns true when nothing is waiting to be painted, and false while any part of the window is
// still invalid, whether this call or an earlier change made it so.
bool StringGrid::drawWrittenCells() {
    if (std::exchange(cellsChanged_, false)) {
        ::InvalidateRect(handle(), nullptr, FALSE);
    }
    // Once a refresh, however many rows it added one by one.
    if (rowCount() != std::exchange(announcedRowCount_, rowCount())) {
        ::NotifyWinEvent(EVENT_OBJECT_REORDER, handle(), OBJID_CLIENT, CHILDID_SELF);
    }
    if (std::exchange(focusedRowRenamed_, false)) {
        ::NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, handle(), OBJID_CLIENT,
                         GridAccessible::childOfRow(rows_.focusedRow()));
    }
    // Whatever is invalid, a change of the cells or of the rows, is drawn
    // whole by the next paint.
    return ::GetUpdateRect(handle(), nullptr, FALSE) == FALSE;
}

std::string StringGrid::cell(int column, int row) const {
    return cells_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
}

void StringGrid::setColumnWidth(int column, int width) {
    // The index is not checked here, so the caller must pass a column from 0 to kColumnCount - 1.
    // A negative width, as when a border is dragged past the column's left edge, becomes 0.
    widths_[static_cast<std::size_t>(column)] = std::max(width, 0);
    showRows();
}

void StringGrid::setScale(DpiScale scale, HFONT font) {
    // Column widths and scrollX_ are in units and stay as they are; only the client area's size in
    // units changes, which showRows measures again.
    scale_ = scale;
    font_ = font;
    showRows();
}

// x is in units from the client area's left edge. With a total width of 260 and scrollX_ at 60,
// the columns end at 200, so 199 is inside and 200 is not.
bool StringGrid::inColumns(int x) const { return x >= 0 && x < totalWidth() - scrollX_; }

int StringGrid::totalWidth() const {
    return std::accumulate(widths_.begin(), widths_.end(), 0) + kColumnCount * GridRows::kGridLineWidth;
}

void StringGrid::showRows() {
    if (handle() == nullptr) {
        return;
    }
    RECT client;
    ::GetClientRect(handle(), &client);
    const int viewWidth = scale_.toUnits(client.right);
    // The visible row count comes first, because the vertical bar's page and position below are
    // read from rows_ afterwards.
    rows_.setVisibleRows(GridRows::wholeRowsIn(scale_.toUnits(client.bottom)));
    // This is the one place that limits scrollX_, so scrollHorizontally may overshoot and leave
    // the correction to this line. A total of 260 in a view of 200 allows 0 to 60; a view wider
    // than the columns allows only 0.
    scrollX_ = std::clamp(scrollX_, 0, std::max(0, totalWidth() - viewWidth));

    // Windows lets the thumb go no further than maximum - page + 1. With 100 rows and 10 visible
    // that is 99 - 10 + 1 = 90, which puts rows 90 to 99 in view.
    SCROLLINFO vertical{sizeof(SCROLLINFO),
                        SIF_RANGE | SIF_PAGE | SIF_POS,
                        GridRows::kFixedRows,
                        rowCount() - 1,
                        static_cast<UINT>(rows_.visibleRows()),
                        rows_.topRow(),
                        0};
    ::SetScrollInfo(handle(), SB_VERT, &vertical, TRUE);
    // The same rule gives 259 - 200 + 1 = 60 for the example above, matching the clamp of
    // scrollX_.
    SCROLLINFO horizontal{sizeof(SCROLLINFO),
                          SIF_RANGE | SIF_PAGE | SIF_POS,
                          0,
                          totalWidth() - 1,
                          static_cast<UINT>(viewWidth),
                          scrollX_,
                          0};
    ::SetScrollInfo(handle(), SB_HORZ, &horizontal, TRUE);
    ::InvalidateRect(handle(), nullptr, FALSE);
    announceRows();
}

void StringGrid::announceRows() {
    const RowSelection selected = rows_.selection();
    const int focus = rows_.focusedRow();
    // A single selected row is named by its child ID; a range is reported as one change within the
    // table, so clients ask for the selection themselves.
    if (!(selected == announcedSelection_)) {
        announcedSelection_ = selected;
        if (selected.top == selected.bottom) {
            ::NotifyWinEvent(EVENT_OBJECT_SELECTION, handle(), OBJID_CLIENT, GridAccessible::childOfRow(selected.top));
        } else {
            ::NotifyWinEvent(EVENT_OBJECT_SELECTIONWITHIN, handle(), OBJID_CLIENT, CHILDID_SELF);
        }
    }
    // The new focus is remembered even when the window lacks the keyboard focus and no event is
    // sent. WM_SETFOCUS makes up for that by announcing the focused row whenever the focus
    // arrives.
    if (focus != std::exchange(announcedFocus_, focus) && ::GetFocus() == handle()) {
        ::NotifyWinEvent(EVENT_OBJECT_FOCUS, handle(), OBJID_CLIENT, GridAccessible::childOfRow(focus));
    }
}

POINT StringGrid::unitsAt(LPARAM at) const {
    return {scale_.toUnits(GET_X_LPARAM(at)), scale_.toUnits(GET_Y_LPARAM(at))};
}

// Returns the column whose right border lies near the point, or -1. The first match from the left
// wins: with widths 64 and 0 and a 1 unit line the borders are at 65 and 66, so 63 to 67 give the
// first column and 68 the second, which lets a column of width 0 be pulled open again.
int StringGrid::columnBorderAt(POINT at) const {
    if (at.y < 0 || at.y >= GridRows::kRowPitch) {
        return -1;
    }
    // Starting at minus scrollX_ puts the borders in client coordinates, the same as the point's.
    int right = -scrollX_;
    for (int column = 0; column < kColumnCount; ++column) {
        right += widths_[static_cast<std::size_t>(column)] + GridRows::kGridLineWidth;
        if (std::abs(at.x - right) <= kBorderGrip) {
            return column;
        }
    }
    return -1;
}

void StringGrid::press(GridButton button, WPARAM keys, LPARAM at, bool doubleClick) {
    ::SetFocus(handle());
    const POINT units = unitsAt(at);
    if (button == GridButton::Left) {
        // A press on a column border in the header sizes the column.
        sizingColumn_ = columnBorderAt(units);
        ::SetCapture(handle());
    }
    if (onMouseDown) {
        // The message carries Shift and Ctrl but not Alt, so Alt is asked of the keyboard state.
        const form::Modifiers modifiers{(keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0, held(VK_MENU)};
        onMouseDown(button, {modifiers, doubleClick}, units.x, units.y);
    }
}

namespace {

// The grid's name for a key; modifier keys alone are none.
std::optional<form::Key> gridKeyOf(WPARAM key) {
    switch (key) {
    case VK_UP:
        return form::Key::Up;
    case VK_DOWN:
        return form::Key::Down;
    case VK_PRIOR:
        return form::Key::PageUp;
    case VK_NEXT:
        return form::Key::PageDown;
    case VK_HOME:
        return form::Key::Home;
    case VK_END:
        return form::Key::End;
    case VK_LEFT:
        return form::Key::Left;
    case VK_RIGHT:
        return form::Key::Right;
    case VK_APPS:
        return form::Key::Menu;
    case VK_F10:
        return form::Key::F10;
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
        return std::nullopt;
    default:
        // Keys without a name of their own still reach the listener, which can tell that something
        // was pressed but not what.
        return form::Key::Other;
    }
}

}  // namespace

void StringGrid::keyDown(WPARAM key) {
    const std::optional<form::Key> gridKey = gridKeyOf(key);
    if (!gridKey) {
        return;
    }
    const form::KeyAction action = onKey ? onKey(*gridKey, modifiersHeld()) : form::KeyAction{};
    // Opening the menu is the only answer the grid acts on here; for other kinds nothing further
    // happens.
    if (action.kind == form::KeyAction::Kind::OpenMenu) {
        POINT at{0, 0};
        ::ClientToScreen(handle(), &at);
        contextMenu(at);
    }
}

void StringGrid::contextMenu(POINT at) {
    if (onContextMenu) {
        onContextMenu(at);
    }
}

void StringGrid::scrollVertically(WORD request) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(handle(), SB_VERT, &info);
    int top = rows_.topRow();
    switch (request) {
    case SB_LINEUP:
        --top;
        break;
    case SB_LINEDOWN:
        ++top;
        break;
    case SB_PAGEUP:
        top -= rows_.visibleRows();
        break;
    case SB_PAGEDOWN:
        top += rows_.visibleRows();
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The position is taken from nTrackPos because the scroll message itself carries only 16
        // bits of it.
        top = info.nTrackPos;
        break;
    case SB_TOP:
        top = GridRows::kFixedRows;
        break;
    case SB_BOTTOM:
        top = rows_.maxTopRow();
        break;
    default:
        // Requests that move nothing, such as SB_ENDSCROLL, leave the top row alone.
        return;
    }
    setTopRow(top);
}

void StringGrid::scrollHorizontally(WORD request) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(handle(), SB_HORZ, &info);
    switch (request) {
    case SB_LINELEFT:
        scrollX_ -= GridRows::kRowPitch;
        break;
    case SB_LINERIGHT:
        scrollX_ += GridRows::kRowPitch;
        break;
    case SB_PAGELEFT:
        scrollX_ -= static_cast<int>(info.nPage);
        break;
    case SB_PAGERIGHT:
        scrollX_ += static_cast<int>(info.nPage);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        scrollX_ = info.nTrackPos;
        break;
    default:
        return;
    }
    showRows();
}

LRESULT StringGrid::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT answer = 0;
    // List view messages are answered first; those it does not take fall through to the switch.
    if (answerListViewMessage(message, wParam, lParam, answer)) {
        return answer;
    }
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC target = ::BeginPaint(handle(), &ps);
        RECT client;
        ::GetClientRect(handle(), &client);
        paint(target, client);
        ::EndPaint(handle(), &ps);
        // Every change of the rows invalidates the whole grid, and the
        // paint draws all that is invalid: the rows on screen are current.
        if (onFrameDrawn) {
            // Runs after EndPaint, when the update region is already cleared, so anything the
            // listener invalidates gets a paint of its own.
            onFrameDrawn();
        }
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the background as erased without drawing, which avoids flicker; paint therefore
        // has to cover the whole client area.
        return 1;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_SIZE:
        showRows();
        return 0;
    case WM_SETFOCUS:
        ::InvalidateRect(handle(), nullptr, FALSE);
        ::NotifyWinEvent(EVENT_OBJECT_FOCUS, handle(), OBJID_CLIENT, GridAccessible::childOfRow(rows_.focusedRow()));
        return 0;
    case WM_GETOBJECT:
        // Screen readers ask for the client area's object; every other
        // request gets the system's own.
        if (static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
            // One object serves every request. LresultFromObject takes what references it needs,
            // and the grid keeps its own until the destructor.
            if (accessible_ == nullptr) {
                accessible_ = new GridAccessible(*this);
            }
            return ::LresultFromObject(__uuidof(IAccessible), wParam, accessible_);
        }
        return defaultHandling(message, wParam, lParam);
    case WM_KILLFOCUS:
        ::InvalidateRect(handle(), nullptr, FALSE);
        if (onFocusLost) {
            onFocusLost();
        }
        return 0;
    case WM_GETDLGCODE:
        // In a dialog the arrow keys would otherwise move between controls; Tab is not claimed and
        // still leaves the grid.
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
        press(GridButton::Left, wParam, lParam);
        return 0;
    case WM_RBUTTONDOWN:
        press(GridButton::Right, wParam, lParam);
        return 0;
    case WM_MBUTTONDOWN:
        press(GridButton::Middle, wParam, lParam);
        return 0;
    case WM_LBUTTONDBLCLK:
        // Its first press may have landed on a column border; whoever
        // listens decides whether the pair is a double-click on the rows.
        press(GridButton::Left, wParam, lParam, true);
        if (onDoubleClick) {
            onDoubleClick();
        }
        return 0;
    case WM_RBUTTONDBLCLK:
        press(GridButton::Right, wParam, lParam, true);
        return 0;
    case WM_MBUTTONDBLCLK:
        press(GridButton::Middle, wParam, lParam, true);
        return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        // The scroll bars.
        if (onPressElsewhere) {
            onPressElsewhere();
        }
        // The default handling has to run after the listener, since it tracks the scroll bar and
        // produces the scroll messages.
        return defaultHandling(message, wParam, lParam);
    case WM_MOUSELEAVE:
        // Windows reports a leave once per request, so clearing the flag makes the next mouse move
        // ask again. A failed request also leaves it false and is retried.
        leaveTracked_ = false;
        if (onPointerLeave) {
            onPointerLeave();
        }
        return 0;
    case WM_MOUSEMOVE:
        if (!leaveTracked_) {
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, handle(), 0};
            leaveTracked_ = ::TrackMouseEvent(&track) != FALSE;
        }
        if (sizingColumn_ >= 0) {
            int left = -scrollX_;
            for (int column = 0; column < sizingColumn_; ++column) {
                left += widths_[static_cast<std::size_t>(column)] + GridRows::kGridLineWidth;
            }
            // The inverse of the sum in columnBorderAt, so the border follows the pointer: with
            // left at 0 and a 1 unit line, x = 101 gives width 100 and a border at 101.
            setColumnWidth(sizingColumn_, unitsAt(lParam).x - left - GridRows::kGridLineWidth);
        } else if ((wParam & MK_LBUTTON) != 0) {
            if (onLeftDrag) {
                onLeftDrag(unitsAt(lParam).y);
            }
        } else {
            const bool onBorder = columnBorderAt(unitsAt(lParam)) >= 0;
            ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(onBorder ? 32644 : 32512)));  // IDC_SIZEWE, IDC_ARROW
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        // Losing the capture to another window ends sizing just as a release does; otherwise later
        // moves would go on sizing with the button up. ReleaseCapture itself sends
        // WM_CAPTURECHANGED, so onLeftRelease has to bear repeated calls.
        sizingColumn_ = -1;
        if (onLeftRelease) {
            onLeftRelease();
        }
        if (message == WM_LBUTTONUP) {
            ::ReleaseCapture();
        }
        return 0;
    case WM_RBUTTONUP: {
        // The menu opens at the release, where the pointer is.
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ClientToScreen(handle(), &at);
        // The release is not passed to the default handling, which would turn it into
        // WM_CONTEXTMENU and ask for the menu a second time.
        contextMenu(at);
        return 0;
    }
    case WM_KEYDOWN:
        keyDown(wParam);
        return 0;
    case WM_SYSKEYDOWN:
        // F10 comes as a system key; Alt's own keys go on to the system.
        if (wParam == VK_F10) {
            keyDown(wParam);
            return 0;
        }
        return defaultHandling(message, wParam, lParam);
    case WM_MOUSEWHEEL:
        // Also a turn that moves nothing: the user meant to move the rows.
        if (onScroll) {
            onScroll();
        }
        // A delta is positive when the wheel turns away from the user: 120 takes the top row from
        // 10 to 7, and -240 takes it from 10 to 16.
        setTopRow(rows_.topRow() - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * kWheelRows);
        return 0;
    case WM_VSCROLL:
        if (onScroll) {
            onScroll();
        }
        scrollVertically(LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        if (onScroll) {
            onScroll();
        }
        scrollHorizontally(LOWORD(wParam));
        return 0;
    case WM_CONTEXTMENU: {
        // From the keyboard (-1), or a right click on a scroll bar.
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (lParam == -1) {
            at = {0, 0};
            ::ClientToScreen(handle(), &at);
        }
        contextMenu(at);
        return 0;
    }
    default:
        return defaultHandling(message, wParam, lParam);
    }
}

}  // namespace tervane::win32
