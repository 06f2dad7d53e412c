// The grid as a screen reader reads it: through AccessibleObjectFromWindow,
// against what the grid's cells hold.
#include "RealInput.h"
#include "WindowTestSupport.h"
#include "tests/fakes/ListedSnapshotSource.h"
#include "win32/grid/GridAccessible.h"

#include <oleacc.h>

#include <algorithm>

#include <string>
#include <vector>

namespace tervane::testing {
namespace {

// The variant owns nothing, so it can be passed by value and never cleared. An id of CHILDID_SELF
// (0) addresses the table itself.
VARIANT child(long id) {
    VARIANT which;
    ::VariantInit(&which);
    which.vt = VT_I4;
    which.lVal = id;
    return which;
}

// The child IDs a selection or focus answer names, in order.
std::vector<long> childrenOf(VARIANT answer) {
    // An answer of another type, such as VT_EMPTY when nothing is selected, leaves the list empty.
    // The answer is also cleared here, which drops its reference, so a caller must not clear its
    // own copy afterwards.
    std::vector<long> ids;
    if (answer.vt == VT_I4) {
        ids.push_back(answer.lVal);
    } else if (answer.vt == VT_UNKNOWN && answer.punkVal != nullptr) {
        IEnumVARIANT* each = nullptr;
        // On success this adds a second reference, released below apart from the one the answer
        // holds. On failure `each` stays null and the loop is skipped.
        answer.punkVal->QueryInterface(__uuidof(IEnumVARIANT), reinterpret_cast<void**>(&each));
        VARIANT item;
        ULONG fetched = 0;
        // Next gives S_FALSE once fewer items remain than were asked for, which ends the loop.
        while (each != nullptr && each->Next(1, &item, &fetched) == S_OK && fetched == 1) {
            // An item that is no integer is kept as -1, so that it spoils a comparison instead of
            // dropping out of the list unnoticed.
            ids.push_back(item.vt == VT_I4 ? item.lVal : -1);
        }
        if (each != nullptr) {
            each->Release();
        }
    }
    ::VariantClear(&answer);
    return ids;
}

// The accessibility events the window sends, as a screen reader hears them.
class WinEventLog {
public:
    struct Event {
        DWORD event;
        HWND window;
        LONG object;
        LONG child;
        friend bool operator==(const Event&, const Event&) = default;
    };

    // The hook's callback takes no context argument, so the log to fill is found through the
    // static `active_`. That allows one log at a time: a second would take over the events, and
    // destroying either clears the pointer.
    WinEventLog() {
        active_ = this;
        // An out-of-context hook needs no module handle, but its events reach the thread that set
        // it only while that thread handles messages. The range takes in the reorder, focus,
        // selection and selection-within events the tests wait for.
        hook_ = ::SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_NAMECHANGE, nullptr, &record,
                                  ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    }
    ~WinEventLog() {
        ::UnhookWinEvent(hook_);
        active_ = nullptr;
    }
    // A copy would unhook the same handle a second time when destroyed.
    WinEventLog(const WinEventLog&) = delete;
    WinEventLog& operator=(const WinEventLog&) = delete;

    bool hooked() const { return hook_ != nullptr; }
    // Whether `expected` came, handling messages until it does or a second passed.
    bool heard(const Event& expected) {
        // The whole log is searched and nothing is taken out, so an event from an earlier step
        // still counts, and the order of events is not checked.
        return pumpUntil([&] { return std::find(events.begin(), events.end(), expected) != events.end(); }, 1000);
    }

    // Open to the tests so that one can empty it between steps.
    std::vector<Event> events;

private:
    static void CALLBACK record(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
        if (active_ != nullptr) {
            active_->events.push_back({event, window, object, child});
        }
    }

    static inline WinEventLog* active_ = nullptr;
    HWINEVENTHOOK hook_ = nullptr;
};

class AccessibleGridTest : public WindowTest {
protected:
    void SetUp() override {
        // S_FALSE, for a thread that already has COM, passes too; it needs its CoUninitialize just
        // as S_OK does.
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        ASSERT_NO_FATAL_FAILURE(WindowTest::SetUp());
        // Needs both `form` and `listed`, so createForm must have run by now.
        list(6);
        ASSERT_EQ(::AccessibleObjectFromWindow(gridWindow(), static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                               reinterpret_cast<void**>(&table)),
                  S_OK);
    }
    void TearDown() override {
        // Null when SetUp stopped early, as TearDown runs even then. The reference has to go
        // before CoUninitialize.
        if (table != nullptr) {
            table->Release();
        }
        WindowTest::TearDown();
        ::CoUninitialize();
    }
    void createForm() override {
        // The call also sets `listed`, through which list() later changes what a refresh finds.
        form = std::make_unique<TForm1>(::GetModuleHandleA(nullptr), withListedSnapshot(backends.make(), listed));
    }
    // `count` processes listed, one a name of two words, and refreshed.
    void list(int count) {
        settled(*form);
        listed->entries.clear();
        for (int i = 0; i < count; ++i) {
            // For i = 2 the entry has id 202 and count 3, and lands in grid row 3, since row 0 is
            // the header.
            const auto id = static_cast<std::uint32_t>(200 + i);
            listed->entries.push_back(
                {id, 4, static_cast<std::uint32_t>(i + 1), i == 2 ? "two words.exe" : "p.exe", id});
        }
        tickApplied(*form);
        drawn();
    }

    // A failed call and an empty name both read as an empty string.
    std::wstring name(long id) const {
        BSTR text = nullptr;
        std::wstring read;
        if (table->get_accName(child(id), &text) == S_OK && text != nullptr) {
            read = text;
        }
        ::SysFreeString(text);
        return read;
    }
    long role(long id) const {
        VARIANT answer;
        ::VariantInit(&answer);
        table->get_accRole(child(id), &answer);
        // -1 marks an answer that is no integer; a role may also come as a string.
        return answer.vt == VT_I4 ? answer.lVal : -1;
    }
    long state(long id) const {
        VARIANT answer;
        ::VariantInit(&answer);
        table->get_accState(child(id), &answer);
        // -1 has each bit set, so a row whose state cannot be read turns up in rowsWith() for
        // whichever flag is asked.
        return answer.vt == VT_I4 ? answer.lVal : -1;
    }
    long childCount() const {
        // Starts at -1 so that a failed call is not taken for an empty table.
        long count = -1;
        table->get_accChildCount(&count);
        return count;
    }
    std::vector<long> selection() const {
        VARIANT answer;
        ::VariantInit(&answer);
        table->get_accSelection(&answer);
        // childrenOf() clears the answer, so it is not cleared here.
        return childrenOf(answer);
    }
    std::vector<long> focus() const {
        VARIANT answer;
        ::VariantInit(&answer);
        table->get_accFocus(&answer);
        return childrenOf(answer);
    }
    // Rows whose state says selected, and says focused.
    std::vector<int> rowsWith(long flag) const {
        std::vector<int> rows;
        // Row 0 is the header, which is no selectable row.
        for (int row = 1; row < form->sgProcs->rowCount(); ++row) {
            if ((state(win32::GridAccessible::childOfRow(row)) & flag) != 0) {
                rows.push_back(row);
            }
        }
        return rows;
    }
    // The screen pixel in the middle of grid row `row`'s first cell.
    POINT onRow(int row) const {
        // The point starts in the grid's client coordinates; the real pointer is moved in screen
        // coordinates.
        POINT point{pixels(30), rowY(row)};
        ::ClientToScreen(gridWindow(), &point);
        return point;
    }

    ListedSnapshotSource* listed = nullptr;
    // Holds a reference of its own, so it can outlive the form.
    IAccessible* table = nullptr;
};

TEST_F(AccessibleGridTest, ReadsATableOfColumnHeadersAndRowsNamedByTheirCells) {
    EXPECT_EQ(role(CHILDID_SELF), ROLE_SYSTEM_TABLE);
    EXPECT_EQ(name(CHILDID_SELF), L"Tervane");
    // The window's own object, the system's, goes by its title too.
    IAccessible* window = nullptr;
    ASSERT_EQ(::AccessibleObjectFromWindow(form->Handle, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                           reinterpret_cast<void**>(&window)),
              S_OK);
    BSTR title = nullptr;
    EXPECT_EQ(window->get_accName(child(CHILDID_SELF), &title), S_OK);
    EXPECT_STREQ(title, L"Tervane");
    ::SysFreeString(title);
    window->Release();

    ASSERT_EQ(grid().itemCount(), 6);
    // Column headers count as children too, and come first: IDs 1 to kColumnCount.
    EXPECT_EQ(childCount(), kColumnCount + 6);
    for (int column = 0; column < kColumnCount; ++column) {
        const std::string caption = grid().header(column);
        EXPECT_EQ(role(column + 1), ROLE_SYSTEM_COLUMNHEADER) << column;
        // Widening char by char is enough for plain ASCII captions.
        EXPECT_EQ(name(column + 1), std::wstring(caption.begin(), caption.end())) << column;
    }
    for (int item = 0; item < grid().itemCount(); ++item) {
        std::string cells;
        for (int column = 0; column < kColumnCount; ++column) {
            cells += (column == 0 ? "" : ", ") + grid().text(item, column);
        }
        // Items count from 0 and grid rows from 1, so item 2 is row 3.
        const long id = win32::GridAccessible::childOfRow(item + 1);
        EXPECT_EQ(role(id), ROLE_SYSTEM_ROW) << item;
        EXPECT_EQ(name(id), std::wstring(cells.begin(), cells.end())) << item;
    }
    // Spelled out in full, so that the separator and cell order are checked without the joining
    // loop above.
    EXPECT_EQ(name(win32::GridAccessible::childOfRow(3)), L"202, 4, two words.exe, 3");
}

// The user's own click and keys, as the system delivers them; a screen
// reader hears of each change and reads the same rows.
TEST_F(AccessibleGridTest, SelectionAndFocusFollowARealClickAndKeys) {
    // Hooked before any input, or the first events would be missed.
    WinEventLog log;
    ASSERT_TRUE(log.hooked());
    ::SetForegroundWindow(form->Handle);
    // Injected input goes to the foreground window, so the keys wait until that is the form.
    ASSERT_TRUE(pumpUntil([&] { return ::GetForegroundWindow() == form->Handle; }, 2000));
    // This local hides the fixture's grid(), hence `this->grid()` below.
    const HWND grid = gridWindow();
    const auto row = [](int r) { return win32::GridAccessible::childOfRow(r); };

    ASSERT_TRUE(movePointerTo(onRow(3)));
    clickHere();
    ASSERT_EQ(this->grid().selectedRows(), std::vector<int>{3});
    EXPECT_EQ(rowsWith(STATE_SYSTEM_SELECTED), std::vector<int>{3});
    EXPECT_EQ(rowsWith(STATE_SYSTEM_FOCUSED), std::vector<int>{3});
    EXPECT_EQ(selection(), std::vector<long>{row(3)});
    EXPECT_EQ(focus(), std::vector<long>{row(3)});
    EXPECT_TRUE(log.heard({EVENT_OBJECT_SELECTION, grid, OBJID_CLIENT, row(3)}));
    EXPECT_TRUE(log.heard({EVENT_OBJECT_FOCUS, grid, OBJID_CLIENT, row(3)}));

    tapKey(VK_DOWN);
    ASSERT_EQ(this->grid().selectedRows(), std::vector<int>{4});
    EXPECT_EQ(rowsWith(STATE_SYSTEM_SELECTED), std::vector<int>{4});
    EXPECT_EQ(focus(), std::vector<long>{row(4)});
    EXPECT_TRUE(log.heard({EVENT_OBJECT_SELECTION, grid, OBJID_CLIENT, row(4)}));
    EXPECT_TRUE(log.heard({EVENT_OBJECT_FOCUS, grid, OBJID_CLIENT, row(4)}));

    // With Shift held, Down keeps row 4 as the anchor and moves the focus to row 5.
    sendKey(VK_SHIFT, true);
    tapKey(VK_DOWN);
    sendKey(VK_SHIFT, false);
    pumpFor(kHoldMs);
    ASSERT_EQ(this->grid().selectedRows(), (std::vector<int>{4, 5}));
    EXPECT_EQ(rowsWith(STATE_SYSTEM_SELECTED), (std::vector<int>{4, 5}));
    EXPECT_EQ(rowsWith(STATE_SYSTEM_FOCUSED), std::vector<int>{5});
    EXPECT_EQ(selection(), (std::vector<long>{row(4), row(5)}));
    // A change to a block of rows is announced once, on the table itself, not as a selection of
    // one row.
    EXPECT_TRUE(log.heard({EVENT_OBJECT_SELECTIONWITHIN, grid, OBJID_CLIENT, CHILDID_SELF}));
    EXPECT_TRUE(log.heard({EVENT_OBJECT_FOCUS, grid, OBJID_CLIENT, row(5)}));
}

TEST_F(AccessibleGridTest, TheRowCountFollowsARefreshAndIsAnnounced) {
    WinEventLog log;
    ASSERT_TRUE(log.hooked());
    // From the six rows of SetUp the table first grows, then shrinks.
    for (const int count : {9, 2}) {
        // Without this, the reorder heard for 9 rows would also satisfy the wait for 2.
        log.events.clear();
        list(count);
        ASSERT_EQ(grid().itemCount(), count);
        EXPECT_EQ(childCount(), kColumnCount + count);
        // The last row for 9 reads "208, 4, p.exe, 9" and for 2 "201, 4, p.exe, 2". A count of 3
        // would not fit, as its last row is the two-word name.
        EXPECT_EQ(name(win32::GridAccessible::childOfRow(count)),
                  std::to_wstring(200 + count - 1) + L", 4, p.exe, " + std::to_wstring(count));
        EXPECT_TRUE(log.heard({EVENT_OBJECT_REORDER, gridWindow(), OBJID_CLIENT, CHILDID_SELF})) << count;
    }
}

// A screen reader may select and focus rows; that is no choice of the
// user's, so a command given after it acts on nothing.
TEST_F(AccessibleGridTest, AccSelectSelectsAndFocusesRowsWithoutChoosingThem) {
    const auto row = [](int r) { return win32::GridAccessible::childOfRow(r); };
    EXPECT_EQ(table->accSelect(SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION, child(row(2))), S_OK);
    EXPECT_EQ(grid().selectedRows(), std::vector<int>{2});
    EXPECT_EQ(::GetFocus(), gridWindow());
    EXPECT_EQ(focus(), std::vector<long>{row(2)});
    // Extends from row 2, selected above, so row 3 between them joins in.
    EXPECT_EQ(table->accSelect(SELFLAG_EXTENDSELECTION, child(row(4))), S_OK);
    EXPECT_EQ(grid().selectedRows(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(focus(), std::vector<long>{row(4)});
    // One row cannot be taken out of, or added beside, the one block.
    EXPECT_EQ(table->accSelect(SELFLAG_REMOVESELECTION, child(row(3))), E_INVALIDARG);
    // Child 1 is the first column header, which cannot be selected.
    EXPECT_EQ(table->accSelect(SELFLAG_TAKESELECTION, child(1)), E_INVALIDARG);
    EXPECT_EQ(grid().selectedRows(), (std::vector<int>{2, 3, 4}));
    // Three rows are highlighted, yet the controller holds no chosen process.
    EXPECT_TRUE(form->controller().chosen().empty());
}

// A client may hold the table past the window: it then answers nothing.
TEST_F(AccessibleGridTest, ATableHeldPastTheGridAnswersNothing) {
    // Destroys the window while `table` still holds its reference; TearDown releases that later.
    form.reset();
    long count = 0;
    EXPECT_EQ(table->get_accChildCount(&count), RPC_E_DISCONNECTED);
    BSTR text = nullptr;
    EXPECT_EQ(table->get_accName(child(CHILDID_SELF), &text), RPC_E_DISCONNECTED);
    EXPECT_EQ(text, nullptr);
}

}  // namespace
}  // namespace tervane::testing
