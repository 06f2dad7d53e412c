#pragma once

#include <string_view>

namespace tervane {

// True for a byte that starts a double-byte character in the names' code
// page. Null where names carry no double-byte characters.
using LeadBytePredicate = bool (*)(unsigned char byte);

// How the directory is cut off an executable name on one platform.
struct ExecutableNameRule {
    char separator = '/';
    // On Linux only an absolute path has a directory: task names such as
    // "kworker/0:1" hold a '/' and must stay whole.
    bool onlyAbsolutePaths = true;
    LeadBytePredicate isLeadByte = nullptr;
    // False where every name is a file name already and nothing may be cut.
    bool cutsDirectory = true;
};

// The rule for Linux paths: the directory of an absolute path goes.
inline constexpr ExecutableNameRule kLinuxExecutableNameRule{'/', true, nullptr};

// The rule for the names a Linux snapshot gives. A task name is a file name,
// never a path, whatever it holds: a process may call itself "/bin/sshd", and
// must not pass for sshd. The path that completes a cut task name has already
// lost its directory.
inline constexpr ExecutableNameRule kLinuxTaskNameRule{'/', true, nullptr, false};

// The text after the last separator of `name`, or the whole name when it has
// none. A separator byte that is the trail byte of a double-byte character is
// part of that character, not a separator.
std::string_view removeDirectory(std::string_view name, const ExecutableNameRule& rule);

}  // namespace tervane
