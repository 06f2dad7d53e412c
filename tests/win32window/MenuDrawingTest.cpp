#include "RealInput.h"
#include "WindowPixels.h"
#include "WindowTestSupport.h"
#include "tests/fakes/ListedSnapshotSource.h"

namespace tervane::testing {
namespace {

// How a menu is opened, as the user does it.
enum class Opener { RightPressOnARow, MenuKey, ShiftF10, RightPressOnTheStrip };

// The window's stacking before the menu opens: as it started, after "Stay
// On Top", or after "Stay On Top" and then "Default".
enum class Stacking { AsStarted, StayOnTop, DefaultAgain };

struct MenuCase {
    const char* name;
    Opener opener;
    Stacking stacking;
};
void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

// What one grab of an open menu shows of one item.
struct ItemGrab {
    std::string caption;
    int textPixels = 0;
    int backgroundPixels = 0;
};

// Grabs the screen over the open menu from inside its loop, `grabsAfterMs`
// after it opened, then closes it. Between grabs the menu's own loop runs
// untouched: the window's refreshes and paints, the menu's paints and
// whatever the system does to bring them to the screen. Each tick of the
// loop's timer first calls `meanwhile`; each grab notes the refreshes taken
// so far (`refreshes`).
class MenuGrabber {
public:
    MenuGrabber(std::vector<DWORD> grabsAfterMs, std::function<void()> meanwhile, std::function<int()> refreshes)
        : grabsAfterMs_(std::move(grabsAfterMs)), meanwhile_(std::move(meanwhile)), refreshes_(std::move(refreshes)) {
        active_ = this;
        timer_ = ::SetTimer(nullptr, 0, kTickMs, &tick);
    }
    ~MenuGrabber() {
        ::KillTimer(nullptr, timer_);
        active_ = nullptr;
    }
    MenuGrabber(const MenuGrabber&) = delete;
    MenuGrabber& operator=(const MenuGrabber&) = delete;

    bool done() const { return grabs.size() == grabsAfterMs_.size() && openMenuWindow() == nullptr; }

    HMENU menu = nullptr;
    // Each grab: every string item's caption and what its band showed, and
    // the whole grab.
    std::vector<std::vector<ItemGrab>> grabs;
    std::vector<WindowPixels> images;
    // Of each grab: nothing when the window under each item's middle was
    // the menu's, or else the first window found over it.
    std::vector<std::string> coveredBy;
    // The refreshes taken before each grab.
    std::vector<int> refreshesBefore;

private:
    static constexpr UINT kTickMs = 50;

    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        MenuGrabber* self = active_;
        const HWND window = openMenuWindow();
        if (self == nullptr || window == nullptr) {
            return;
        }
        if (self->menu == nullptr) {
            self->menu = reinterpret_cast<HMENU>(::SendMessageA(window, 0x01E1 /* MN_GETHMENU */, 0, 0));
            self->openedAt_ = ::GetTickCount();
        }
        if (self->meanwhile_) {
            self->meanwhile_();
        }
        const std::size_t next = self->grabs.size();
        if (next < self->grabsAfterMs_.size() && ::GetTickCount() - self->openedAt_ >= self->grabsAfterMs_[next]) {
            self->grab(window);
        }
        if (self->grabs.size() == self->grabsAfterMs_.size()) {
            ::EndMenu();
        }
    }

    void grab(HWND window) {
        RECT menuRect;
        ::GetWindowRect(window, &menuRect);
        const WindowPixels shown = screenPixels(menuRect);
        std::vector<ItemGrab> items;
        std::string covered;
        for (int position = 0; position < ::GetMenuItemCount(menu); ++position) {
            MENUITEMINFOA info{};
            char caption[64] = {};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_STATE;
            info.dwTypeData = caption;
            info.cch = sizeof(caption);
            ::GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info);
            if ((info.fType & MFT_SEPARATOR) != 0) {
                continue;
            }
            RECT band{};
            ::GetMenuItemRect(nullptr, menu, static_cast<UINT>(position), &band);
            const HWND found = ::WindowFromPoint({(band.left + band.right) / 2, (band.top + band.bottom) / 2});
            if (covered.empty() && found != window) {
                covered =
                    describe(found) + " in " + describe(::GetAncestor(found, GA_ROOT)) + " over \"" + caption + "\"";
            }
            const bool highlighted = (info.fState & MFS_HILITE) != 0;
            items.push_back(countIn(shown, menuRect, band, caption,
                                    ::GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT),
                                    ::GetSysColor(highlighted ? COLOR_MENUHILIGHT : COLOR_MENU)));
        }
        grabs.push_back(items);
        images.push_back(shown);
        coveredBy.push_back(covered);
        refreshesBefore.push_back(refreshes_());
    }

    // A window's class and title, to say what covered the menu.
    static std::string describe(HWND window) {
        char windowClass[64] = {};
        char title[64] = {};
        ::GetClassNameA(window, windowClass, sizeof(windowClass));
        ::GetWindowTextA(window, title, sizeof(title));
        return std::string("window of class \"") + windowClass + "\" titled \"" + title + "\"";
    }

    // The pixels of `band` in `shown`, a grab of `area` (both in screen
    // pixels), of the text's colour and of the background's.
    static ItemGrab countIn(const WindowPixels& shown, const RECT& area, const RECT& band, const char* caption,
                            COLORREF text, COLORREF background) {
        auto rgb = [](COLORREF colour) {
            return static_cast<std::uint32_t>(GetRValue(colour)) << 16 |
                   static_cast<std::uint32_t>(GetGValue(colour)) << 8 | GetBValue(colour);
        };
        ItemGrab item{caption, 0, 0};
        for (LONG y = std::max(band.top, area.top); y < std::min(band.bottom, area.bottom); ++y) {
            for (LONG x = std::max(band.left, area.left); x < std::min(band.right, area.right); ++x) {
                const std::uint32_t pixel =
                    shown.pixels[static_cast<std::size_t>(y - area.top) * shown.width + (x - area.left)];
                item.textPixels += pixel == rgb(text) ? 1 : 0;
                item.backgroundPixels += pixel == rgb(background) ? 1 : 0;
            }
        }
        return item;
    }

    static inline MenuGrabber* active_ = nullptr;
    std::vector<DWORD> grabsAfterMs_;
    std::function<void()> meanwhile_;
    std::function<int()> refreshes_;
    DWORD openedAt_ = 0;
    UINT_PTR timer_ = 0;
};

class MenuDrawingTest : public WindowTest, public ::testing::WithParamInterface<MenuCase> {
protected:
    void createForm() override {
        form = std::make_unique<TForm1>(::GetModuleHandleA(nullptr), withListedSnapshot(backends.make(), listed));
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WindowTest::SetUp());
        settled(*form);
        for (int i = 0; i < 12; ++i) {
            const auto id = static_cast<std::uint32_t>(1000 + i);
            listed->entries.push_back({id, 4, 1, "listed.exe", id});
        }
        tickApplied(*form);
        ::SetForegroundWindow(form->Handle);
        ASSERT_TRUE(pumpUntil([&] { return ::GetForegroundWindow() == form->Handle; }, 2000));
    }
    // Screen pixels of client pixels (x, y) of `window`.
    static POINT onScreen(HWND window, int x, int y) {
        POINT point{x, y};
        ::ClientToScreen(window, &point);
        return point;
    }
    void open(Opener opener) {
        switch (opener) {
        case Opener::RightPressOnARow:
            ASSERT_TRUE(movePointerTo(onScreen(gridWindow(), pixels(40), rowY(2))));
            clickHere(true);
            break;
        case Opener::MenuKey:
            tapKey(VK_APPS);
            break;
        case Opener::ShiftF10:
            sendKey(VK_SHIFT, true);
            tapKey(VK_F10);
            sendKey(VK_SHIFT, false);
            pumpFor(kHoldMs);
            break;
        case Opener::RightPressOnTheStrip:
            ASSERT_TRUE(movePointerTo(onScreen(form->Handle, pixels(50), pixels(TForm1::kStripHeight / 2))));
            clickHere(true);
            break;
        }
    }

    ListedSnapshotSource* listed = nullptr;
};

// A menu must be drawn on the screen for as long as it is open, also while
// refreshes run inside its loop: a menu left undrawn shows as a solid box
// whose items still work. Each menu, opened as the user opens it, is
// grabbed from the screen half a second to three seconds after it opened
// while the table keeps changing under it, and each string item's band
// must show its caption: pixels of the text's colour on the menu's.
TEST_P(MenuDrawingTest, EveryGrabOfTheOpenMenuShowsEachItemsCaption) {
    const MenuCase& c = GetParam();
    if (c.stacking != Stacking::AsStarted) {
        form->StayOnTop1Click(nullptr);
        ASSERT_EQ(form->FormStyle(), fsStayOnTop);
    }
    if (c.stacking == Stacking::DefaultAgain) {
        form->Default1Click(nullptr);
        ASSERT_EQ(form->FormStyle(), fsNormal);
    }
    const HMENU expected = c.opener == Opener::RightPressOnTheStrip ? form->PopupMenu2 : form->PopupMenu1;
    for (int opening = 0; opening < 2; ++opening) {
        // Every refresh meanwhile writes other thread counts.
        MenuGrabber grabber(
            {500, 1500, 3000},
            [&] {
                // Not under a read the reader is walking.
                settled(*form);
                for (ProcessEntry& entry : listed->entries) {
                    entry.threadCount = 1 + static_cast<std::uint32_t>(listed->snapshotsTaken % 7);
                }
            },
            [&] { return listed->snapshotsTaken.load(); });
        ASSERT_NO_FATAL_FAILURE(open(c.opener));
        pumpUntil([&] { return grabber.done(); }, 10000);
        ASSERT_EQ(grabber.menu, expected) << "opening " << opening;
        ASSERT_EQ(grabber.grabs.size(), 3U) << "opening " << opening;
        // What the grabs must show held: the table was refreshed while the
        // menu was open, and nothing covered the menu.
        EXPECT_GT(grabber.refreshesBefore.back(), grabber.refreshesBefore.front()) << "opening " << opening;
        for (std::size_t g = 0; g < grabber.grabs.size(); ++g) {
            ASSERT_EQ(grabber.coveredBy[g], "") << "opening " << opening << ", grab " << g;
            for (const ItemGrab& item : grabber.grabs[g]) {
                if (item.textPixels > 0 && item.backgroundPixels > 0) {
                    continue;
                }
                const std::string file =
                    std::string("menu-") + c.name + "-" + std::to_string(opening) + "-" + std::to_string(g) + ".bmp";
                writeBmp(file, grabber.images[g]);
                ADD_FAILURE() << "opening " << opening << ", grab " << g << ": \"" << item.caption << "\" shows "
                              << item.textPixels << " pixels of text and " << item.backgroundPixels
                              << " of background; the grab is " << fullPathOf(file);
            }
        }
        pumpFor(kHoldMs * 4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Menus, MenuDrawingTest,
    ::testing::Values(MenuCase{"RightPressOnARow", Opener::RightPressOnARow, Stacking::AsStarted},
                      MenuCase{"MenuKey", Opener::MenuKey, Stacking::AsStarted},
                      MenuCase{"ShiftF10", Opener::ShiftF10, Stacking::AsStarted},
                      MenuCase{"RightPressOnTheStrip", Opener::RightPressOnTheStrip, Stacking::AsStarted},
                      MenuCase{"RightPressOnARowStayOnTop", Opener::RightPressOnARow, Stacking::StayOnTop},
                      MenuCase{"MenuKeyStayOnTop", Opener::MenuKey, Stacking::StayOnTop},
                      MenuCase{"RightPressOnTheStripStayOnTop", Opener::RightPressOnTheStrip, Stacking::StayOnTop},
                      MenuCase{"RightPressOnARowDefaultAgain", Opener::RightPressOnARow, Stacking::DefaultAgain},
                      MenuCase{"RightPressOnTheStripDefaultAgain", Opener::RightPressOnTheStrip,
                               Stacking::DefaultAgain}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tervane::testing
