#pragma once

#include <string_view>

namespace tervane {

// How the directory is cut off an executable name on one platform.
struct ExecutableNameRule {
    char separator = '/';
    // On Linux only an absolute path has a directory: task names such as
    // "kworker/0:1" hold a '/' and must stay whole.
    bool onlyAbsolutePaths = true;
    // False where every name is a file name already and nothing may be cut.
    bool cutsDirectory = true;
};

// The rule for Linux paths: the directory of an absolute path goes.
inline constexpr ExecutableNameRule kLinuxExecutableNameRule{'/', true};

// The rule for the names a Linux snapshot gives. A task name is a file name,
// never a path, whatever it holds: a process may call itself "/bin/sshd", and
// must not pass for sshd. The path that completes a cut task name has already
// lost its directory.
inline constexpr ExecutableNameRule kLinuxTaskNameRule{'/', true, false};

// The text after the last separator of `name`, or the whole name when it has
// none. Names are UTF-8 (on Windows a generalized form of it that keeps every
// UTF-16 name), where a separator byte is never part of another character.
std::string_view removeDirectory(std::string_view name, const ExecutableNameRule& rule);

}  // namespace tervane
