// The time from starting tervane.exe to its first painted table: the rows
// of the first tick listed and no part of the grid left to paint.
//   start_to_first_table PATH\TO\tervane.exe [RUNS]
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Carries the question and the answer through the one LPARAM that EnumWindows hands on: `process`
// is set by the caller, `grid` stays null until a match is found.
struct Search {
    DWORD process;
    HWND grid = nullptr;
};

BOOL CALLBACK findGrid(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    DWORD process = 0;
    char className[32] = {};
    ::GetWindowThreadProcessId(window, &process);
    ::GetClassNameA(window, className, sizeof(className));
    // EnumWindows visits the top-level windows of every process, so the process id keeps another
    // running instance from being measured instead.
    if (process == search->process && std::string(className) == "TForm1") {
        // The grid child may not exist yet; `grid` is then null again and the caller's loop
        // searches anew.
        search->grid = ::FindWindowExA(window, nullptr, "TervaneStringGrid", nullptr);
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: start_to_first_table TERVANE_EXE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 10;
    std::vector<double> shown;
    std::vector<double> painted;
    for (int run = 0; run < runs; ++run) {
        std::string commandLine = std::string("\"") + argv[1] + "\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        // Started before CreateProcessA, so the cost of creating the process counts in both times.
        const auto start = Clock::now();
        if (!::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &info)) {
            return 1;
        }
        Search search{info.dwProcessId};
        // Finding the grid is not enough, as its parent can exist before it is shown. The 1 ms
        // sleep between looks bounds how finely the times resolve.
        while (search.grid == nullptr || !::IsWindowVisible(::GetParent(search.grid))) {
            ::EnumWindows(&findGrid, reinterpret_cast<LPARAM>(&search));
            ::Sleep(1);
        }
        shown.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // A count of 1 still waits, so rows beyond the first must be there. GetUpdateRect stays
        // nonzero while part of the grid awaits painting, and FALSE keeps the query from erasing
        // its background.
        while (::SendMessageA(search.grid, LVM_GETITEMCOUNT, 0, 0) <= 1 ||
               ::GetUpdateRect(search.grid, nullptr, FALSE)) {
            ::Sleep(1);
        }
        painted.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        ::PostMessageA(::GetParent(search.grid), WM_CLOSE, 0, 0);
        ::WaitForSingleObject(info.hProcess, INFINITE);
        ::CloseHandle(info.hThread);
        ::CloseHandle(info.hProcess);
    }
    // Sorting serves the medians as well as front() and back() as least and greatest; with 10
    // runs, index 5 picks the sixth smallest.
    std::sort(shown.begin(), shown.end());
    std::sort(painted.begin(), painted.end());
    std::printf("runs %d: window shown %.0f ms, first painted table %.0f ms (medians; painted min %.0f, max %.0f)\n",
                runs, shown[shown.size() / 2], painted[painted.size() / 2], painted.front(), painted.back());
    return 0;
}
