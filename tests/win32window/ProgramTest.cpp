// tervane.exe itself, run as an outside program would meet it.
#include "WindowTestSupport.h"
#include "controller/FormDescription.h"
#include "win32/window/SystemFunction.h"

#include <oleacc.h>
#include <algorithm>
#include <cctype>
#include <string>
#include <tuple>

namespace tervane::testing {
namespace {

// Built from where the running test program lies, not from the working directory, so the tests can
// be started from anywhere. A test at C:\b\tests\win32window\t.exe gives
// C:\b\tests\win32window\..\..\win32\window\tervane.exe, which Windows resolves to
// C:\b\win32\window\tervane.exe. The two build directories must keep this relation to each other.
std::string programPath() {
    char path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string directory(path, length);
    // Cuts after the last separator and keeps the separator itself, so the relative part can be
    // appended directly.
    directory.erase(directory.find_last_of("\\/") + 1);
    return directory + "..\\..\\win32\\window\\tervane.exe";
}

// The first visible top-level window of `className` that `process` owns.
struct VisibleWindowSearch {
    // Travels through EnumWindows as its one context value: the first two fields are the question,
    // `found` the answer, null until a window matches. `className` is borrowed and must outlive
    // the search.
    DWORD process;
    const char* className;
    HWND found = nullptr;
};

// EnumWindows calls this for one top-level window after another. FALSE ends the enumeration at the
// first match, TRUE asks for the next window.
BOOL CALLBACK matchVisibleWindow(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<VisibleWindowSearch*>(context);
    DWORD process = 0;
    // Holds 15 characters and the terminator; longer class names arrive cut off. "TForm1" and
    // "#32768" fit, but a name of 16 characters or more could not be matched here.
    char className[16] = {};
    ::GetWindowThreadProcessId(window, &process);
    ::GetClassNameA(window, className, sizeof(className));
    if (process == search->process && std::string(className) == search->className && ::IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Keeps the first child window enumerated and stops there, so the tests that look for the grid
// this way rely on it coming first. The caller's handle stays null when there is no child, hence
// their null checks.
BOOL CALLBACK matchChild(HWND window, LPARAM found) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// A run of tervane.exe, ended through its own handle if a test fails.
class Program {
public:
    // With no separate application name given, Windows takes the program from the start of the
    // command line; the quotes keep a path with spaces in one piece. The text lives in a
    // std::string because the call takes a writable buffer.
    Program() {
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        std::string commandLine = "\"" + programPath() + "\"";
        started_ = ::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                    &info_) != FALSE;
    }
    ~Program() {
        if (!started_) {
            return;
        }
        // A wait of zero only asks whether the process still runs. TerminateProcess merely starts
        // the ending, so the wait after it keeps the program from overlapping with the next test's
        // run.
        if (::WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(info_.hProcess, 1);
            ::WaitForSingleObject(info_.hProcess, INFINITE);
        }
        ::CloseHandle(info_.hThread);
        ::CloseHandle(info_.hProcess);
    }
    // To be checked before anything else is used: without a started process the handles and the ID
    // below are zero.
    bool started() const { return started_; }
    HANDLE handle() const { return info_.hProcess; }
    DWORD id() const { return info_.dwProcessId; }

    // The form, shown only once built whole, grid and all.
    HWND window() const { return visibleWindow("TForm1", 10000); }

    // The program's open menu, waited for up to `waitMs`; null when none opens.
    HWND openMenu(int waitMs) const { return visibleWindow("#32768", waitMs); }

    // Reads a cell through memory lent inside the program, as a screen
    // reader does with a list view of another process.
    std::string text(HWND grid, int item, int column) const {
        constexpr int kCapacity = 260;
        // One block in the program's memory holds the request and, straight after it, room for the
        // text. The system does not translate pointers inside list view messages between
        // processes, so both addresses must be valid in the program, not here.
        char* remote = static_cast<char*>(
            ::VirtualAllocEx(info_.hProcess, nullptr, sizeof(LVITEMA) + kCapacity, MEM_COMMIT, PAGE_READWRITE));
        LVITEMA request{};
        request.iSubItem = column;
        // An address in the other process: it may be computed here but never dereferenced.
        request.pszText = remote + sizeof(LVITEMA);
        request.cchTextMax = kCapacity;
        ::WriteProcessMemory(info_.hProcess, remote, &request, sizeof(request), nullptr);
        // Sending waits for the program's reply, so the text is in place before it is read back
        // and the block is no longer needed when it is freed. The reply is the text's length
        // without the terminator.
        const auto length =
            ::SendMessageA(grid, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(remote));
        char buffer[kCapacity] = {};
        ::ReadProcessMemory(info_.hProcess, remote + sizeof(LVITEMA), buffer, kCapacity, nullptr);
        ::VirtualFreeEx(info_.hProcess, remote, 0, MEM_RELEASE);
        return std::string(buffer, static_cast<std::size_t>(length));
    }

    // Waits up to ten seconds for the program to end by itself. On a timeout STILL_ACTIVE comes
    // back, so a program that hangs fails the comparison with 0 instead of blocking the test.
    DWORD exitCode() const {
        if (::WaitForSingleObject(info_.hProcess, 10000) != WAIT_OBJECT_0) {
            return STILL_ACTIVE;
        }
        DWORD code = 0;
        ::GetExitCodeProcess(info_.hProcess, &code);
        return code;
    }

private:
    // A visible window of the program's of `className`, waited for up to
    // `waitMs`; null when none shows.
    HWND visibleWindow(const char* className, int waitMs) const {
        VisibleWindowSearch search{info_.dwProcessId, className};
        // Looks first and checks the time afterwards: a wait of 0 still looks once, and a wait of
        // 10000 looks up to 1001 times, the last time after the final sleep. Only the sleeps are
        // counted, so the real wait is somewhat longer.
        for (int waited = 0;; waited += 10) {
            ::EnumWindows(&matchVisibleWindow, reinterpret_cast<LPARAM>(&search));
            if (search.found != nullptr || waited >= waitMs) {
                return search.found;
            }
            ::Sleep(10);
        }
    }

    PROCESS_INFORMATION info_{};
    bool started_ = false;
};

// Two ways out that a user has: the window's close command and the form's own Exit item, each
// posted as the message it produces.
enum class Ending { CloseButton, Exit };
void PrintTo(Ending ending, std::ostream* out) { *out << (ending == Ending::Exit ? "Exit" : "close button"); }

class ProgramTest : public ::testing::TestWithParam<Ending> {};

TEST_P(ProgramTest, ListsItselfReadablyFromOutsideAndEndsWithExitCodeZero) {
    Program program;
    ASSERT_TRUE(program.started());
    const HWND window = program.window();
    ASSERT_NE(window, nullptr);
    HWND grid = nullptr;
    ::EnumChildWindows(window, &matchChild, reinterpret_cast<LPARAM>(&grid));
    ASSERT_NE(grid, nullptr);

    bool listed = false;
    // Up to 100 rounds with 50 ms between them, at least five seconds in all, since the table may
    // not list the new process at once. The number of rows is read anew each round because a
    // refresh can change it.
    for (int i = 0; i < 100 && !listed; ++i, ::Sleep(50)) {
        const auto items = static_cast<int>(::SendMessageA(grid, LVM_GETITEMCOUNT, 0, 0));
        for (int item = 0; item < items && !listed; ++item) {
            // ID and name must stand in the same row: the name alone would also match another
            // running copy.
            listed = program.text(grid, item, kColumnId) == std::to_string(program.id()) &&
                     program.text(grid, item, kColumnProgram) == "tervane.exe";
        }
    }
    EXPECT_TRUE(listed);

    // Posted rather than sent, so the test does not wait inside the program's handler; the ending
    // is observed through the process handle alone.
    if (GetParam() == Ending::CloseButton) {
        ::PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
        ::PostMessageA(window, WM_COMMAND, TForm1::Exit1, 0);
    }
    EXPECT_EQ(program.exitCode(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Endings, ProgramTest, ::testing::Values(Ending::CloseButton, Ending::Exit),
                         [](const auto& info) { return info.param == Ending::Exit ? "Exit" : "CloseButton"; });

// A message that ends the program, as another program or the system gives
// it; the end of a session is asked about first.
struct Closing {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // True hands the message straight to the window procedure; false puts it in the thread's
    // queue, where the message loop picks it up.
    bool sent;
    // Asks WM_QUERYENDSESSION before the message itself, with the same `lParam`, so that both
    // agree on the reason for the ending.
    bool sessionQueryFirst = false;
};
void PrintTo(const Closing& closing, std::ostream* out) { *out << closing.name; }

// WM_QUIT appears only as posted, since it is meant for a message loop and not for a window
// procedure. The TRUE of WM_ENDSESSION says that the session really ends, not that the ending was
// called off.
const Closing kClosings[] = {
    {"CloseSent", WM_CLOSE, 0, 0, true},
    {"ClosePosted", WM_CLOSE, 0, 0, false},
    {"CloseCommandPosted", WM_SYSCOMMAND, SC_CLOSE, 0, false},
    {"DestroySent", WM_DESTROY, 0, 0, true},
    {"DestroyPosted", WM_DESTROY, 0, 0, false},
    {"QuitPosted", WM_QUIT, 0, 0, false},
    {"SessionEnds", WM_ENDSESSION, TRUE, 0, true, true},
    {"RestartManagerClosesIt", WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP, true, true},
};

// An open menu runs a message loop of its own inside the program, so a closing message can arrive
// there instead of in the main loop. The values pick which menu, if any, is open at that moment.
enum class OpenMenu { None, Grid, Strip };
void PrintTo(OpenMenu menu, std::ostream* out) {
    *out << (menu == OpenMenu::None ? "no menu" : menu == OpenMenu::Grid ? "the grid's menu" : "the strip's menu");
}

// Each closing meets each menu state: 8 closings times 3 states make 24 cases, each with a fresh
// run of the program.
class ProgramClosingTest : public ::testing::TestWithParam<std::tuple<Closing, OpenMenu>> {};

TEST_P(ProgramClosingTest, EndsWithExitCodeZeroWhateverMenuIsOpen) {
    const auto& [closing, menu] = GetParam();
    Program program;
    ASSERT_TRUE(program.started());
    const HWND window = program.window();
    ASSERT_NE(window, nullptr);
    HWND grid = nullptr;
    ::EnumChildWindows(window, &matchChild, reinterpret_cast<LPARAM>(&grid));
    ASSERT_NE(grid, nullptr);

    // The request for a menu is posted because a sent one could hold the test until the menu
    // closed again. Waiting for the menu's window then makes sure its loop is running before the
    // closing message goes out.
    if (menu == OpenMenu::None) {
        ASSERT_EQ(program.openMenu(0), nullptr);
    } else {
        // Asked for from the keyboard, the menu opens at the top-left corner
        // of the grid or of the strip above it: which one opened shows.
        const HWND asked = menu == OpenMenu::Grid ? grid : window;
        ::PostMessageA(asked, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(asked), -1);
        const HWND open = program.openMenu(10000);
        ASSERT_NE(open, nullptr);
        POINT corner{0, 0};
        ::ClientToScreen(asked, &corner);
        RECT placed;
        ::GetWindowRect(open, &placed);
        ASSERT_EQ(placed.left, corner.x);
        ASSERT_EQ(placed.top, corner.y);
    }

    DWORD_PTR answer = 0;
    if (closing.sessionQueryFirst) {
        // A nonzero result means the program answered within five seconds; the answer itself, TRUE
        // for consent, is checked apart from it.
        ASSERT_NE(::SendMessageTimeoutA(window, WM_QUERYENDSESSION, 0, closing.lParam, SMTO_NORMAL, 5000, &answer), 0);
        EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));
    }
    // The outcome of the sending is not asserted, as the window may be gone before a reply is
    // made. The exit code below decides.
    if (closing.sent) {
        ::SendMessageTimeoutA(window, closing.message, closing.wParam, closing.lParam, SMTO_NORMAL, 5000, &answer);
    } else {
        ::PostMessageA(window, closing.message, closing.wParam, closing.lParam);
    }
    EXPECT_EQ(program.exitCode(), 0u);
    // Meaningful only after exitCode() has waited: a window does not outlive the process that owns
    // it.
    EXPECT_FALSE(::IsWindow(window));
}

INSTANTIATE_TEST_SUITE_P(Closings, ProgramClosingTest,
                         ::testing::Combine(::testing::ValuesIn(kClosings),
                                            ::testing::Values(OpenMenu::None, OpenMenu::Grid, OpenMenu::Strip)),
                         [](const auto& info) {
                             // Joins both parameters into one name: QuitPosted with the grid's
                             // menu becomes "QuitPostedInGridMenu", without a menu plain
                             // "QuitPosted".
                             const OpenMenu menu = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) + (menu == OpenMenu::None ? ""
                                                                                 : menu == OpenMenu::Grid
                                                                                     ? "InGridMenu"
                                                                                     : "InStripMenu");
                         });

// A screen reader's view: the grid's own accessible object, read from
// another process.
TEST(ProgramAccessibilityTest, ReadsItsGridAsATableOfRowsUnderColumnHeaders) {
    // COM must be ready on this thread before an accessible object is asked for. SUCCEEDED also
    // accepts S_FALSE, the reply when it was ready already.
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    Program program;
    ASSERT_TRUE(program.started());
    const HWND window = program.window();
    ASSERT_NE(window, nullptr);
    HWND grid = nullptr;
    ::EnumChildWindows(window, &matchChild, reinterpret_cast<LPARAM>(&grid));
    ASSERT_NE(grid, nullptr);

    IAccessible* table = nullptr;
    ASSERT_EQ(::AccessibleObjectFromWindow(grid, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                           reinterpret_cast<void**>(&table)),
              S_OK);
    // Takes the property to read as a member pointer, so one helper can serve any text getter of
    // this shape. A failed call and a null string both give an empty text. The BSTR belongs to the
    // caller and is freed once copied.
    const auto text = [&](long child, HRESULT (STDMETHODCALLTYPE IAccessible::*read)(VARIANT, BSTR*)) {
        VARIANT which{};
        which.vt = VT_I4;
        which.lVal = child;
        BSTR value = nullptr;
        std::wstring read_;
        if (SUCCEEDED((table->*read)(which, &value)) && value != nullptr) {
            read_ = value;
            ::SysFreeString(value);
        }
        return read_;
    };
    // A role may also come as a string, and after a failed call `answer` can still be empty; both
    // give -1, which matches no system role.
    const auto role = [&](long child) {
        VARIANT which{};
        which.vt = VT_I4;
        which.lVal = child;
        VARIANT answer{};
        table->get_accRole(which, &answer);
        return answer.vt == VT_I4 ? answer.lVal : -1;
    };
    EXPECT_EQ(role(CHILDID_SELF), ROLE_SYSTEM_TABLE);
    EXPECT_EQ(text(CHILDID_SELF, &IAccessible::get_accName), L"Tervane");
    // Child numbers start at 1, as 0 is the table itself: the headers take 1 to kColumnCount, and
    // the rows follow from kColumnCount + 1.
    for (int column = 0; column < kColumnCount; ++column) {
        const std::string_view caption = form::kColumns[static_cast<std::size_t>(column)].caption;
        EXPECT_EQ(role(column + 1), ROLE_SYSTEM_COLUMNHEADER);
        EXPECT_EQ(text(column + 1, &IAccessible::get_accName), std::wstring(caption.begin(), caption.end()));
    }

    // The program lists itself: a row names its ID and program.
    const std::wstring own = std::to_wstring(program.id());
    bool listed = false;
    for (int i = 0; i < 100 && !listed; ++i, ::Sleep(50)) {
        long children = 0;
        table->get_accChildCount(&children);
        for (long child = kColumnCount + 1; child <= children && !listed; ++child) {
            const std::wstring name = text(child, &IAccessible::get_accName);
            // The ID must open the name and be followed by the separator, so 412 does not match a
            // row starting "4120, ". The program's name must likewise fill a whole field between
            // separators.
            listed = role(child) == ROLE_SYSTEM_ROW && name.rfind(own + L", ", 0) == 0 &&
                     name.find(L", tervane.exe, ") != std::wstring::npos;
        }
    }
    EXPECT_TRUE(listed);
    // Given back while the program still runs and before COM is shut down on this thread.
    table->Release();
    ::PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.exitCode(), 0u);
    ::CoUninitialize();
}

TEST(ProgramVersionTest, CarriesFileVersion1010AndTheDescriptionApplication) {
    const std::string path = programPath();
    DWORD ignored = 0;
    // The size is 0 when the file carries no version record, which leaves the vector empty for the
    // check below.
    std::vector<char> record(::GetFileVersionInfoSizeA(path.c_str(), &ignored));
    ASSERT_FALSE(record.empty());
    ASSERT_TRUE(::GetFileVersionInfoA(path.c_str(), 0, static_cast<DWORD>(record.size()), record.data()));
    // VerQueryValue hands out pointers into `record`; they are not freed, and `record` must
    // outlive them.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    ASSERT_TRUE(::VerQueryValueA(record.data(), "\\", reinterpret_cast<void**>(&fixed), &size));
    // Each half packs two numbers of 16 bits: 0x00010000 is 1 and 0, so both halves together read
    // 1.0.1.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00010000u);
    char* description = nullptr;
    ASSERT_TRUE(::VerQueryValueA(record.data(), "\\StringFileInfo\\040904E4\\FileDescription",
                                 reinterpret_cast<void**>(&description), &size));
    EXPECT_STREQ(description, "Application");

    // Maps the file for its resources only; none of the program's code runs in the test.
    const HMODULE image = ::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image, nullptr);
    // The group is a directory of the icon's pictures, not a picture: it leads from a wanted size
    // to the ID under which that picture is stored.
    const HRSRC group = ::FindResourceA(image, "MAINICON", MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    auto* directory = static_cast<BYTE*>(::LockResource(::LoadResource(image, group)));
    for (const int side : {16, 32}) {
        // The picture stored for this size is one of 16 colours.
        const int id = ::LookupIconIdFromDirectoryEx(directory, TRUE, side, side, LR_DEFAULTCOLOR);
        const HRSRC stored = ::FindResourceA(image, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3));  // RT_ICON
        ASSERT_NE(stored, nullptr) << side;
        const auto* header = static_cast<const BITMAPINFOHEADER*>(::LockResource(::LoadResource(image, stored)));
        // Only the width is compared, because the height in an icon's header counts the colour
        // picture and its mask together.
        EXPECT_EQ(header->biWidth, side);
        EXPECT_EQ(header->biBitCount, 4) << side;

        // The same icon once more through the system's loader, which shows that Windows can make a
        // usable icon of it at this size.
        const HANDLE icon = ::LoadImageA(image, "MAINICON", IMAGE_ICON, side, side, 0);
        EXPECT_NE(icon, nullptr) << side;
        // GetIconInfo creates new bitmaps that belong to the caller, so both are deleted below
        // along with the icon.
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(static_cast<HICON>(icon), &info));
        BITMAP picture{};
        ::GetObjectA(info.hbmColor, sizeof(picture), &picture);
        EXPECT_EQ(picture.bmWidth, side);
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        ::DestroyIcon(static_cast<HICON>(icon));
    }
    ::FreeLibrary(image);
}

// The manifest, read as Windows reads it before the program starts: one it
// refused would stop the program from starting at all.
TEST(ProgramManifestTest, AsksForTheCommonControls6AndPerMonitorDpiAwareness) {
    const std::string path = programPath();
    ACTCTXA request{};
    request.cbSize = sizeof(request);
    // Without this flag the resource name given below would be ignored.
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path.c_str();
    // ID 1 is where Windows looks for the manifest of an executable when it starts one.
    request.lpResourceName = MAKEINTRESOURCEA(1);
    const HANDLE context = ::CreateActCtxA(&request);
    // Failure is INVALID_HANDLE_VALUE here, so a comparison with null would miss it.
    ASSERT_NE(context, INVALID_HANDLE_VALUE);

    ULONG_PTR cookie = 0;
    // From here until the deactivation, this thread resolves library names by the program's
    // manifest instead of the test's own. The cookie ties the two calls together.
    ASSERT_TRUE(::ActivateActCtx(context, &cookie));
    // The common controls come from the side-by-side assembly of version 6,
    // not from the system directory's version 5.
    const HMODULE controls = ::LoadLibraryA("comctl32.dll");
    ASSERT_NE(controls, nullptr);
    char loaded[MAX_PATH] = {};
    ::GetModuleFileNameA(controls, loaded, MAX_PATH);
    std::string file = loaded;
    // The case of a loaded path can vary, so it is lowered before the search. The unsigned
    // parameter keeps bytes above 127 from reaching tolower as negative values.
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(file.find("\\winsxs\\"), std::string::npos) << loaded;
    // Ends in "_6.", so any assembly of major version 6 passes, whatever its later numbers.
    EXPECT_NE(file.find("microsoft.windows.common-controls_6595b64144ccf1df_6."), std::string::npos) << loaded;
    ::FreeLibrary(controls);
    ::DeactivateActCtx(0, cookie);

    // Windows 7 and later read the settings; Vista asks for none of them.
    using QuerySettings = BOOL(WINAPI*)(DWORD, HANDLE, PCWSTR, PCWSTR, PWSTR, SIZE_T, SIZE_T*);
    const auto querySettings = win32::systemFunction<QuerySettings>("kernel32.dll", "QueryActCtxSettingsW");
    ASSERT_NE(querySettings, nullptr);
    // Reads through the context's handle, so it works although the context is no longer active,
    // but only before its release. A setting that is absent gives an empty text and fails its
    // comparison.
    const auto setting = [&](const wchar_t* space, const wchar_t* name) {
        wchar_t value[64] = {};
        SIZE_T written = 0;
        return querySettings(0, context, space, name, value, 64, &written) ? std::wstring(value) : std::wstring();
    };
    // A list in order of preference: Windows takes the first entry it knows, so a system without
    // PerMonitorV2 falls back to PerMonitor.
    EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
              L"PerMonitorV2, PerMonitor");
    // The older setting, for systems that do not know dpiAwareness; where both are known, the
    // newer one wins.
    EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"), L"true/pm");
    ::ReleaseActCtx(context);
}

}  // namespace
}  // namespace tervane::testing
