// One tick of the native window against a bare ToolHelp walk of the same
// processes, side by side, in interleaved repetitions; wall time, since
// under Wine much of either is spent in the Wine server. Beside them, the
// walk that also opens every process for its creation time, as each tick
// did before creation times were read only for the processes chosen.
//   tick_against_toolhelp [REPETITIONS]
// Prints the medians and one line for bench/run-windows:
//   RESULT processes=P walk_ms=W tick_ms=T ratio=T/W opening_walk_ms=O
// The processes listed are whatever runs: bench/run-windows starts its idle
// ones (idle_processes) first.
#include "win32/window/Unit1.h"

// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Walks every entry of a fresh ToolHelp snapshot once, handing each to
// `visit`; gives the number of entries.
template <typename Visit>
int toolhelpWalk(Visit visit) {
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    int count = 0;
    for (BOOL more = ::Process32First(snapshot, &entry); more; more = ::Process32Next(snapshot, &entry)) {
        visit(entry);
        ++count;
    }
    ::CloseHandle(snapshot);
    return count;
}

// The least any ToolHelp reader does.
int bareToolhelpWalk() {
    return toolhelpWalk([](const PROCESSENTRY32&) {});
}

// The walk, and for every entry OpenProcess, GetProcessTimes and CloseHandle.
int walkOpeningEveryProcess() {
    return toolhelpWalk([](const PROCESSENTRY32& entry) {
        const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (process != nullptr) {
            FILETIME creation{}, exit{}, kernel{}, user{};
            ::GetProcessTimes(process, &creation, &exit, &kernel, &user);
            ::CloseHandle(process);
        }
    });
}

double medianMs(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// Handles this thread's messages until the read in flight, if any, has been
// applied through the message the reader posts.
void waitForRead(const TForm1& form) {
    while (form.controller().readInFlight()) {
        MSG message;
        if (::GetMessageA(&message, nullptr, 0, 0) <= 0) {
            return;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    // The program's own window, shown, so that a tick's rows are painted.
    TForm1 form(::GetModuleHandleA(nullptr));
    form.Show();
    // The bench runs the ticks itself.
    ::KillTimer(form.Handle, TForm1::Timer1);
    waitForRead(form);
    std::vector<double> ticks;
    std::vector<double> walks;
    std::vector<double> openingWalks;
    int processes = 0;
    for (int i = 0; i < repetitions; ++i) {
        const auto walkStart = Clock::now();
        processes = bareToolhelpWalk();
        walks.push_back(msSince(walkStart));
        const auto openingStart = Clock::now();
        walkOpeningEveryProcess();
        openingWalks.push_back(msSince(openingStart));
        // The timer's handler, the read on the reader's thread applied
        // through its posted message, then the paint it asks for.
        const auto tickStart = Clock::now();
        form.Timer1Timer(nullptr);
        waitForRead(form);
        ::UpdateWindow(form.sgProcs->handle());
        ticks.push_back(msSince(tickStart));
    }
    const double walk = medianMs(walks);
    const double tick = medianMs(ticks);
    const double openingWalk = medianMs(openingWalks);
    std::printf(
        "%d processes, %d repetitions: bare ToolHelp walk %.3f ms, tick %.3f ms, walk opening every process %.3f ms "
        "(medians)\n",
        processes, repetitions, walk, tick, openingWalk);
    std::printf("RESULT processes=%d walk_ms=%.3f tick_ms=%.3f ratio=%.3f opening_walk_ms=%.3f\n", processes, walk,
                tick, tick / walk, openingWalk);
    return 0;
}
