#pragma once

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace tervane::testing {

// A program that echoes a byte from its input once it is ready: a copy of
// cat, whose exec is then complete, or the title helper, whose argv[0] is
// then rewritten. It ends when its input closes, and is killed at the latest
// when this goes.
struct EchoingProcess {
    ChildProcess process;
    int input = -1;
    ~EchoingProcess() {
        if (input >= 0) {
            ::close(input);
        }
        process.end();
    }
};

inline void startEchoing(const std::filesystem::path& program, std::vector<std::string> arguments,
                         EchoingProcess& started) {
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(::pipe2(toChild, O_CLOEXEC), 0);
    started.input = toChild[1];
    ASSERT_EQ(::pipe2(fromChild, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (spawned == 0) {
        started.process = ChildProcess(pid);
    }
    char byte = 'x';
    const bool echoed = spawned == 0 && ::write(started.input, &byte, 1) == 1 && ::read(fromChild[0], &byte, 1) == 1;
    ::close(fromChild[0]);
    ASSERT_TRUE(echoed) << program << ": " << std::strerror(spawned);
}

}  // namespace tervane::testing
