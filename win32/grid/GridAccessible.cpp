// Active Accessibility rather than UI Automation: oleacc is on every
// Windows the program runs on, screen readers read it there, and the
// object lives in the program with no provider registration or newer
// function. The rules stay where they are: a selection made here goes into
// GridRows as one that is not the user's choice, and no default action
// exists, so nothing read or done through it can end a process.
#include "GridAccessible.h"

#include "CellText.h"
#include "StringGrid.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tervane::win32 {
namespace {

// The length is passed along, so an embedded null character does not cut the text. The receiver
// frees the string.
BSTR toBstr(const std::wstring& text) { return ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

VARIANT childVariant(long child) {
    VARIANT variant;
    ::VariantInit(&variant);
    variant.vt = VT_I4;
    variant.lVal = child;
    return variant;
}

// The selected rows' child IDs, for a selection of more than one row.
class ChildEnumeration final : public IEnumVARIANT {
public:
    // `next` lets Clone() start its copy at the position this enumeration has reached.
    explicit ChildEnumeration(std::vector<long> children, std::size_t next = 0)
        : children_(std::move(children)), next_(next) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (::IsEqualIID(riid, __uuidof(IUnknown)) || ::IsEqualIID(riid, __uuidof(IEnumVARIANT))) {
            *object = static_cast<IEnumVARIANT*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = ::InterlockedDecrement(&references_);
        // The destructor is private, so an instance lives on the heap and ends here with its last
        // reference.
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* items, ULONG* fetched) override {
        if (items == nullptr) {
            return E_POINTER;
        }
        ULONG given = 0;
        // next_ moves with each item given, so the following call carries on from there. With
        // three children, Next(2) gives two and S_OK; a second Next(2) gives the last one and
        // S_FALSE.
        for (; given < count && next_ < children_.size(); ++given, ++next_) {
            items[given] = childVariant(children_[next_]);
        }
        if (fetched != nullptr) {
            *fetched = given;
        }
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        next_ = std::min(children_.size(), next_ + static_cast<std::size_t>(count));
        return next_ < children_.size() ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        next_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override {
        if (copy == nullptr) {
            return E_POINTER;
        }
        *copy = new ChildEnumeration(children_, next_);
        return S_OK;
    }

private:
    ~ChildEnumeration() = default;
    std::vector<long> children_;
    std::size_t next_;
    // The creator holds the first reference and passes it on to the caller without another
    // AddRef().
    LONG references_ = 1;
};

}  // namespace

// The constructing thread is recorded as the window's, so the object has to be made on the thread
// that owns the grid.
GridAccessible::GridAccessible(StringGrid& grid) : grid_(&grid), thread_(::GetCurrentThreadId()) {}

// Methods that read the grid call this first and return its result unless it is S_OK. The helpers
// childCount() and kindOf() use grid_ unchecked and rely on that.
HRESULT GridAccessible::refusal() const {
    if (grid_ == nullptr) {
        return RPC_E_DISCONNECTED;
    }
    // The grid's cells are the window thread's alone.
    return ::GetCurrentThreadId() == thread_ ? S_OK : RPC_E_WRONG_THREAD;
}

// Child IDs run in one sequence: 0 is the table, 1 to kColumnCount are the headers, then come the
// rows from row 1 on. With five columns, for example, row 1 would be child 6 and row 3 child 8. An
// ID is a position: after a refresh it stands for whatever that row then holds.
long GridAccessible::childOfRow(int row) { return kColumnCount + row; }

// The table and the headers have no row and give 0, so callers ask kindOf() first.
int GridAccessible::rowOfChild(long child) const {
    return child > kColumnCount ? static_cast<int>(child - kColumnCount) : 0;
}

// rowCount() includes the fixed heading row, whose cells are already counted as the headers.
long GridAccessible::childCount() const { return kColumnCount + grid_->rowCount() - GridRows::kFixedRows; }

GridAccessible::Kind GridAccessible::kindOf(const VARIANT& child) const {
    // The upper limit is read afresh on each call, so an ID a client kept from a longer table is
    // refused once the table has shrunk.
    if (child.vt != VT_I4 || child.lVal < 0 || child.lVal > childCount()) {
        return Kind::None;
    }
    if (child.lVal == CHILDID_SELF) {
        return Kind::Table;
    }
    return child.lVal <= kColumnCount ? Kind::Header : Kind::Row;
}

HRESULT GridAccessible::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (::IsEqualIID(riid, __uuidof(IUnknown)) || ::IsEqualIID(riid, __uuidof(IDispatch)) ||
        ::IsEqualIID(riid, __uuidof(IAccessible))) {
        *object = static_cast<IAccessible*>(this);
        // The pointer handed out carries a reference that the caller must release.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG GridAccessible::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&references_)); }

ULONG GridAccessible::Release() {
    const LONG left = ::InterlockedDecrement(&references_);
    if (left == 0) {
        delete this;
    }
    return static_cast<ULONG>(left);
}

// No type information and no names are offered: late-bound calls through IDispatch fail, and
// clients use the IAccessible methods directly.
HRESULT GridAccessible::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    return S_OK;
}

HRESULT GridAccessible::GetTypeInfo(UINT /*index*/, LCID /*locale*/, ITypeInfo** info) {
    if (info != nullptr) {
        *info = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT GridAccessible::GetIDsOfNames(REFIID /*riid*/, LPOLESTR* /*names*/, UINT /*count*/, LCID /*locale*/,
                                      DISPID* /*ids*/) {
    return E_NOTIMPL;
}

HRESULT GridAccessible::Invoke(DISPID /*id*/, REFIID /*riid*/, LCID /*locale*/, WORD /*flags*/,
                               DISPPARAMS* /*parameters*/, VARIANT* /*result*/, EXCEPINFO* /*exception*/,
                               UINT* /*argumentError*/) {
    return E_NOTIMPL;
}

HRESULT GridAccessible::get_accParent(IDispatch** parent) {
    if (parent == nullptr) {
        return E_POINTER;
    }
    *parent = nullptr;
    // The result is cleared before any refusal, so a failed call leaves the caller no stale
    // pointer to release. The other methods keep the same order.
    if (const HRESULT refused = refusal(); refused != S_OK) {
        return refused;
    }
    // The grid's window, as the system shows it, holds the table.
    return ::AccessibleObjectFromWindow(grid_->handle(), static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch),
                                        reinterpret_cast<void**>(parent));
}

HRESULT GridAccessible::get_accChildCount(long* count) {
    if (count == nullptr) {
        return E_POINTER;
    }
    if (const HRESULT refused = refusal(); refused != S_OK) {
        return refused;
    }
    *count = childCount();
    return S_OK;
}

HRESULT GridAccessible::get_accChild(VARIANT child, IDispatch** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (const HRESULT refused = refusal(); refused != S_OK) {
        return refused;
    }
    // Every child is a simple element, read through the table.
    return kindOf(child) == Kind::None ? E_INVALIDARG : S_FALSE;
}

HRESULT GridAccessible::get_accName(VARIANT child, BSTR* name) {
    if (name == nullptr) {
        return E_POINTER;
    }
    *name = nullptr;
    if (const HRESULT refused = refusal(); refused != S_OK) {
        return refused;
    }
    switch (kindOf(child)) {
    case Kind::Table: {
        // The window holds this one table: it goes by the window's title.
        wchar_t title[128] = {};
        ::GetWindowTextW(::GetParent(grid_->handle()), title, 128);
        *name = ::SysAllocString(title);
        return S_OK;
    }
    // Header children count from 1 and columns from 0; the heading texts are the cells of row 0.
    case Kind::Header:
        *name = toBstr(cellText(grid_->cell(static_cast<int>(child.lVal) - 1, 0)));
        return S_OK;
    case Kind::Row:
        *name = toBstr(rowName(*grid_, rowOfChild(child.lVal)));
        return S_OK;
    case Kind::None:
        break;
    }
    return E_INVALIDARG;
}

std::wstring GridAccessible::rowName(const StringGrid& grid, int row) {
    std::wstring name;
    // Joins the row's cells in column order, leaving out empty ones. Cells "12", "" and "idle"
    // give "12, idle"; since the separator depends on the name so far, empty leading cells leave
    // no comma in front.
    for (int column = 0; column < kColumnCount; ++column) {
        const std::wstring text = cellText(grid.cell(column, row));
        if (!text.empty()) {
            name += name.empty() ? L"" : L", ";
            name += text;
        }
    }
    return name;
}

// A row's whole text is already its name, so no child has a separate value.
HRESULT GridAccessible::get_accValue(VARIANT /*child*/, BSTR* value) {
    if (value != nullptr) {
        *value = nullptr;
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT GridAccessible::get_accDescription(VARIANT /*child*/, BSTR* description) {
    if (description != nullptr) {
        *description = nullptr;
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT GridAccessible::get_accRole(VARIANT child, VARIANT* role) {
    if (role == nullptr) {
        return E_POINTER;
    }
    ::VariantInit(role);
    if (const HRESULT refused = refusal(); refused != S_OK) {
        return refused;
    }
    switch (kindOf(child)) {
    case Kind::Table:
        *role = childVariant(ROLE_SYSTEM_TABLE);
        return S_OK;
    case Kind::Header:
        *role = childVariant(ROLE_SYSTEM_COLUMNHEADER);
        return S_OK;
    case Kind::Row:
        *role = childVariant(ROLE_SYSTEM_ROW);
        return S_OK;
    case Kind::None:
        break;
    }
    return E_INVALIDARG;
}

HRESULT GridAccessible::get_accState(VARIANT child, VARIANT* state) {
    if (state == nullptr) {
        return E_POINTER;
    }
    ::VariantInit(state);
    if (const HRESULT refused = refusal(); refused != S_OK) {
        return refused;
    }
    // GetFocus() answers for the calling thread only, which refusal() has just shown to be the
    // window's.
    const bool focused = ::GetFocus() == grid_->handle();
    long flags = 0;
    switch (kindOf(child)) {
    case Kind::Table:
        // The table counts as focused along with its focused row, as both share the one window.
        flags = STATE_SYSTEM_FOCUSABLE | (focused ? STATE_SYSTEM_FOCUSED : 0);
        break;
    case Kind::Header:
        flags = STATE_SYSTEM_READONLY;
        break;
    case Kind::Row: {
        const int row = rowOfChild(child.lVal);
        const RowSelection selected = grid_->selection();
        const GridRows& rows = grid_->rows();
        // EXTSELECTABLE announces the block extension that accSelect() carries out.
        flags = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_EXTSELECTABLE | STATE_SYSTEM_READONLY;
        // Both ends of the selection belong to it.
        if (row >= selected.top && row <= selected.bottom) {
            flags |= STATE_SYSTEM_SELECTED;
        }
        if (focused && row == rows.focusedRow()) {
            flags |= STATE_SYSTEM_FOCUSED;
        }
        // The row after the last visible one is already off screen: with topRow() 4 and ten
        // visible rows, rows 4 to 13 are in view, 3 and 14 are not.
        if (row < rows.topRow() || row >= rows.topRow() + rows.visibleRows()) {
            flags |= STATE_SYSTEM_OFFSCREEN;
        }
        break;
    }
    case Kind::None:
        // Returns before the result is written, so the caller keeps an empty VARIANT.
        return E_INVALIDARG;
    }
    *state = childVariant(flags);
    return S_OK;
}

HRESULT GridAccessible::get_accHelp(VARIANT /*child*/, BSTR* help) {
    if (help != nullptr) {
        *help = nullptr;
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT GridAccessible::get_accHelpTopic(BSTR* file, VARIANT /*child*/, long* topic) {
    if (file != nullptr) {
        *file = nullptr;
    }
    if (topic != nullptr) {
        *topic = 0;
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT GridAccessible::get_accKeyboardShortcut(VARIANT /*child*/, BSTR* shortcut) {
    if (shortcut != nullptr) {
        *shortcut = nullptr;
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT GridAccessible::get_accFocus(VARIANT* child) {
    if (child == nullptr) {
        return E_POINTER;
    }
    ::VariantInit(child);
    if (const HRESULT refused = refusal(); refused != S_OK) {
        return refused;
    }
    // With the focus elsewhere the VARIANT stays empty and S_FALSE says that nothing in the table
    // has it.
    if (::GetFocus() != grid_->handle()) {
        return S_FALSE;
    }
    *child = childVariant(childOfRow(grid_->rows().focusedRow()));
    return S_OK;
}

HRESULT GridAccessible::get_accSelection(VARIANT* children) {
    if (children == nullptr) {
        return E_POINTER;
    }
    ::VariantInit(children);
    if (const HRESULT refused = refusal(); refused != S_OK) {
        return refused;
    }
    const RowSelection selected = grid_->selection();
    // A single row is returned as a plain child ID; only a longer block needs an enumeration.
    if (selected.top == selected.bottom) {
        *children = childVariant(childOfRow(selected.top));
        return S_OK;
    }
    std::vector<long> rows;
    // The bottom row is included: rows 5 to 7 give three IDs.
    for (int row = selected.top; row <= selected.bottom; ++row) {
        rows.push_back(childOfRow(row));
    }
    children->vt = VT_UNKNOWN;
    // The enumeration's first reference goes to the caller inside the VARIANT, and clearing that
    // releases it.
    children->punkVal = new ChildEnumeration(std::move(rows));
    return S_OK;
}

HRESULT GridAccessible::get_accDefaultAction(VARIANT /*child*/, BSTR* action) {
    if (action != nullptr) {
        *action = nullptr;
    }
    return DISP_E_MEMBERNOTFOUND;
}

// The grid keeps one block of rows: a row is made the selection, or the
// block is extended to it, as the keys do. Adding or removing one row of a
// block has no such move.
HRESULT GridAccessible::accSelect(long flags, VARIANT child) {
    if (const HRESULT refused = refusal(); refused != S_OK) {
        return refused;
    }
    // Refuses the table and the headers, any request to add or remove a row, and flags that ask
    // for nothing handled below. Taking focus and selection together passes; adding combined with
    // extending does not.
    if (kindOf(child) != Kind::Row || (flags & (SELFLAG_ADDSELECTION | SELFLAG_REMOVESELECTION)) != 0 ||
        (flags & (SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION | SELFLAG_EXTENDSELECTION)) == 0) {
        return E_INVALIDARG;
    }
    const int row = rowOfChild(child.lVal);
    if ((flags & SELFLAG_TAKEFOCUS) != 0) {
        ::SetFocus(grid_->handle());
    }
    // Extending wins when taking the selection is asked for as well. The block changes in
    // GridRows, and showRows() then brings the window into line with it.
    if ((flags & SELFLAG_EXTENDSELECTION) != 0) {
        grid_->rows().extendTo(row);
        grid_->showRows();
    } else {
        // Also reached when only the focus was asked for, so that request makes the row the
        // selection too.
        grid_->setRow(row);
    }
    return S_OK;
}

HRESULT GridAccessible::accLocation(long* left, long* top, long* width, long* height, VARIANT child) {
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) {
        return E_POINTER;
    }
    *left = *top = *width = *height = 0;
    if (const HRESULT refused = refusal(); refused != S_OK) {
        return refused;
    }
    // Layout lengths are in units and are converted edge by edge, as DpiScale requires. At 120
    // dpi, edges at 1 and 4 units become pixels 2 and 5, a width of 3, while converting the width
    // of 3 units by itself would give 4.
    const DpiScale scale = grid_->scale();
    RECT box{};
    switch (kindOf(child)) {
    case Kind::Table:
        ::GetWindowRect(grid_->handle(), &box);
        *left = box.left;
        *top = box.top;
        *width = box.right - box.left;
        *height = box.bottom - box.top;
        // The window rectangle is in screen coordinates already, so it skips the conversion at the
        // end.
        return S_OK;
    case Kind::Header: {
        const int column = static_cast<int>(child.lVal) - 1;
        // Starts left of the client area by the amount scrolled, then passes each earlier column
        // and its grid line. With widths 50 and 60, lines of 1 and a scroll of 10, the third
        // column starts at -10 + 51 + 61 = 102.
        int x = -grid_->scrollX_;
        for (int before = 0; before < column; ++before) {
            x += grid_->columnWidth(before) + GridRows::kGridLineWidth;
        }
        // The headers follow the horizontal scroll only and stay at the top. The grid line after
        // the column is left out of the box.
        box = {scale.toPixels(x), 0, scale.toPixels(x + grid_->columnWidth(column)),
               scale.toPixels(GridRows::kDefaultRowHeight)};
        break;
    }
    case Kind::Row: {
        const int y = grid_->rows().rowTop(rowOfChild(child.lVal));
        // The box spans all columns and is not clipped to the client area, so it can reach beyond
        // the window.
        box = {scale.toPixels(-grid_->scrollX_), scale.toPixels(y),
               scale.toPixels(grid_->totalWidth() - grid_->scrollX_), scale.toPixels(y + GridRows::kDefaultRowHeight)};
        break;
    }
    case Kind::None:
        return E_INVALIDARG;
    }
    // The box is in client pixels; only its corner needs moving to the screen, the size stays the
    // same.
    POINT corner{box.left, box.top};
    ::ClientToScreen(grid_->handle(), &corner);
    *left = corner.x;
    *top = corner.y;
    *width = box.right - box.left;
    *height = box.bottom - box.top;
    return S_OK;
}

HRESULT GridAccessible::accNavigate(long direction, VARIANT start, VARIANT* end) {
    if (end == nullptr) {
        return E_POINTER;
    }
    ::VariantInit(end);
    if (const HRESULT refused = refusal(); refused != S_OK) {
        return refused;
    }
    const Kind kind = kindOf(start);
    if (kind == Kind::None) {
        return E_INVALIDARG;
    }
    // 0 means no target. Left and right leave it so, and end in S_FALSE like a step past either
    // end.
    long to = 0;
    if (kind == Kind::Table) {
        // From the table only the first and last child can be reached; its siblings are not
        // handled.
        to = direction == NAVDIR_FIRSTCHILD ? 1 : direction == NAVDIR_LASTCHILD ? childCount() : 0;
    } else if (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN) {
        // Headers and rows form one sequence, so the step after the last header leads to row 1,
        // and the step before row 1 back to that header.
        to = start.lVal + 1;
    } else if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP) {
        to = start.lVal - 1;
    }
    if (to < 1 || to > childCount()) {
        return S_FALSE;
    }
    *end = childVariant(to);
    return S_OK;
}

HRESULT GridAccessible::accHitTest(long x, long y, VARIANT* child) {
    if (child == nullptr) {
        return E_POINTER;
    }
    ::VariantInit(child);
    if (const HRESULT refused = refusal(); refused != S_OK) {
        return refused;
    }
    POINT at{x, y};
    ::ScreenToClient(grid_->handle(), &at);
    RECT client;
    ::GetClientRect(grid_->handle(), &client);
    if (::PtInRect(&client, at) == FALSE) {
        return S_FALSE;
    }
    const DpiScale scale = grid_->scale();
    // The horizontal scroll is added here in units; the vertical one enters below as topRow().
    const int unitsX = scale.toUnits(at.x) + grid_->scrollX_;
    const int unitsY = scale.toUnits(at.y);
    *child = childVariant(CHILDID_SELF);
    // The heading band is a whole row pitch high, including the line beneath it.
    if (unitsY < GridRows::kRowPitch) {
        int right = 0;
        for (int column = 0; column < kColumnCount; ++column) {
            // The first column whose right edge lies beyond the point is the one hit, its grid
            // line included. A point right of the last column leaves the table itself as the
            // answer.
            right += grid_->columnWidth(column) + GridRows::kGridLineWidth;
            if (unitsX < right) {
                *child = childVariant(column + 1);
                break;
            }
        }
        return S_OK;
    }
    // Counts bands from the top, less the heading. With a pitch of 25, one fixed row and topRow()
    // 4, a point at 60 lies in band 2 and gives row 4 + 2 - 1 = 5.
    const int row = grid_->rows().topRow() + unitsY / GridRows::kRowPitch - GridRows::kFixedRows;
    // Empty space below the last row or beside the last column belongs to the table, already set
    // as the result.
    if (row < grid_->rowCount() && unitsX < grid_->totalWidth()) {
        *child = childVariant(childOfRow(row));
    }
    return S_OK;
}

HRESULT GridAccessible::accDoDefaultAction(VARIANT /*child*/) { return DISP_E_MEMBERNOTFOUND; }

// Names and values can only be read through this object; the cells are not changed from here.
HRESULT GridAccessible::put_accName(VARIANT /*child*/, BSTR /*name*/) { return E_NOTIMPL; }

HRESULT GridAccessible::put_accValue(VARIANT /*child*/, BSTR /*value*/) { return E_NOTIMPL; }

}  // namespace tervane::win32
