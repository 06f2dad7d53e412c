// One tick of the native window against a bare ToolHelp walk of the same
// processes, side by side, in interleaved repetitions.
//   tick_against_toolhelp [EXTRA_PROCESSES] [REPETITIONS]
// EXTRA_PROCESSES idle copies of this program are started first (and ended
// through their own handles at the end).
#include "win32app/Unit1.h"

// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The least any ToolHelp reader does: walk every entry once.
int bareToolhelpWalk() {
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    int count = 0;
    for (BOOL more = ::Process32First(snapshot, &entry); more; more = ::Process32Next(snapshot, &entry)) {
        ++count;
    }
    ::CloseHandle(snapshot);
    return count;
}

double medianMs(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

std::vector<HANDLE> startIdleCopies(int count) {
    char self[MAX_PATH];
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::vector<HANDLE> started;
    for (int i = 0; i < count; ++i) {
        std::string commandLine = std::string("\"") + self + "\" idle";
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        if (::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &info)) {
            ::CloseHandle(info.hThread);
            started.push_back(info.hProcess);
        }
    }
    return started;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "idle") {
        ::Sleep(5 * 60 * 1000);
        return 0;
    }
    const int extra = argc > 1 ? std::atoi(argv[1]) : 0;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 200;
    const std::vector<HANDLE> idle = startIdleCopies(extra);
    ::Sleep(1000);

    TForm1 form(::GetModuleHandleA(nullptr));
    std::vector<double> ticks;
    std::vector<double> walks;
    int processes = 0;
    for (int i = 0; i < repetitions; ++i) {
        const auto walkStart = Clock::now();
        processes = bareToolhelpWalk();
        walks.push_back(std::chrono::duration<double, std::milli>(Clock::now() - walkStart).count());
        const auto tickStart = Clock::now();
        form.Timer1Timer(nullptr);
        ticks.push_back(std::chrono::duration<double, std::milli>(Clock::now() - tickStart).count());
    }
    const double tick = medianMs(ticks);
    const double walk = medianMs(walks);
    std::printf("processes %d, extra %d, repetitions %d: bare ToolHelp walk %.3f ms, tick %.3f ms, tick / walk %.2f\n",
                processes, extra, repetitions, walk, tick, tick / walk);
    HideList.reset();
    for (const HANDLE process : idle) {
        ::TerminateProcess(process, 0);
        ::WaitForSingleObject(process, INFINITE);
        ::CloseHandle(process);
    }
    return 0;
}
