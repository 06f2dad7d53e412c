// Idle Windows processes of the benchmark's own, for the program to list.
//   idle_processes COUNT
// starts COUNT copies of itself that do nothing but wait, prints
// "ready COUNT" once every one of them runs, and when its standard input
// closes ends each of them through its own handle and ends itself. A copy
// also ends when this process goes, so none outlives a broken run.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

HANDLE handleArgument(const char* text) {
    return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::strtoull(text, nullptr, 10)));
}

// What each copy runs: says it runs, then waits for the parent to go.
int idle(HANDLE running, HANDLE parent) {
    ::ReleaseSemaphore(running, 1, nullptr);
    ::WaitForSingleObject(parent, INFINITE);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--idle") {
        return idle(handleArgument(argv[2]), handleArgument(argv[3]));
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: idle_processes COUNT\n");
        return 2;
    }
    const int count = std::atoi(argv[1]);
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE running = ::CreateSemaphoreA(&inheritable, 0, count > 0 ? count : 1, nullptr);
    HANDLE self = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentProcess(), ::GetCurrentProcess(), &self, SYNCHRONIZE, TRUE, 0);
    char program[MAX_PATH];
    ::GetModuleFileNameA(nullptr, program, MAX_PATH);
    const std::string commandLine = std::string("\"") + program + "\" --idle " +
                                    std::to_string(reinterpret_cast<std::uintptr_t>(running)) + " " +
                                    std::to_string(reinterpret_cast<std::uintptr_t>(self));
    std::vector<HANDLE> started;
    for (int i = 0; i < count; ++i) {
        std::string line = commandLine;
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        // No console of their own: a console would bring a conhost.exe each.
        if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr, nullptr,
                              &startup, &info)) {
            break;
        }
        ::CloseHandle(info.hThread);
        started.push_back(info.hProcess);
    }
    int ready = 0;
    while (ready < static_cast<int>(started.size()) && ::WaitForSingleObject(running, 60 * 1000) == WAIT_OBJECT_0) {
        ++ready;
    }
    std::printf("ready %d\n", ready);
    std::fflush(stdout);

    char ignored[64];
    DWORD read = 0;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), ignored, sizeof(ignored), &read, nullptr) && read > 0) {
    }
    for (const HANDLE process : started) {
        ::TerminateProcess(process, 0);
    }
    for (const HANDLE process : started) {
        ::WaitForSingleObject(process, INFINITE);
        ::CloseHandle(process);
    }
    return ready == count ? 0 : 1;
}
