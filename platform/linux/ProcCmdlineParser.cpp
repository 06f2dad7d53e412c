/*
 * Works out a process's display name from views into its command line, without copying.
 * takeArgument() consumes the view it is given, which is how scriptFileName() steps from one
 * argument to the next. executableName() tries argv[0] first and the script second, and accepts
 * either only when completes() agrees. The results point into the caller's text, which must
 * outlive them.
 */
#include "ProcCmdlineParser.h"

#include <algorithm>

namespace tervane::linux_proc {
namespace {

// Words after a program's name mark a title, not a file name.
bool holdsSpaceOrControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of UTF-8 letters are negative where char is signed; without the cast they would
        // pass as control characters.
        return byte <= 0x20 || byte == 0x7F;
    });
}

// The argument at the start of `cmdline`, and `cmdline` moved past it.
std::string_view takeArgument(std::string_view& cmdline) {
    const std::size_t end = cmdline.find('\0');
    const std::string_view argument = cmdline.substr(0, end);
    // Text with no closing NUL is one last argument and leaves the view empty, so loops over the
    // arguments end.
    cmdline.remove_prefix(end == std::string_view::npos ? cmdline.size() : end + 1);
    return argument;
}

std::string_view fileNameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
    }
    return path;
}

// `fileName` is what the kernel cut to `taskName`.
bool completes(std::string_view taskName, std::string_view fileName) {
    // "gnome-terminal-" is completed by "gnome-terminal-server", which adds "server"; a name of
    // equal length adds nothing and is refused.
    return fileName.size() > taskName.size() && fileName.substr(0, taskName.size()) == taskName &&
           !holdsSpaceOrControl(fileName.substr(taskName.size()));
}

}  // namespace

std::string_view argv0FileName(std::string_view cmdline) { return fileNameOf(takeArgument(cmdline)); }

std::string_view scriptFileName(std::string_view cmdline) {
    takeArgument(cmdline);  // the interpreter
    while (!cmdline.empty()) {
        const std::string_view argument = takeArgument(cmdline);
        if (argument == "--") {
            return cmdline.empty() ? std::string_view() : fileNameOf(takeArgument(cmdline));
        }
        // An empty argument also ends the search; its empty name then fails completes().
        if (argument.empty() || argument.front() != '-') {
            return fileNameOf(argument);
        }
    }
    return {};
}

std::string_view executableName(std::string_view taskName, std::string_view cmdline) {
    if (!mayBeTruncatedTaskName(taskName)) {
        return taskName;
    }
    if (const std::string_view program = argv0FileName(cmdline); completes(taskName, program)) {
        return program;
    }
    if (const std::string_view script = scriptFileName(cmdline); completes(taskName, script)) {
        return script;
    }
    return taskName;
}

}  // namespace tervane::linux_proc
