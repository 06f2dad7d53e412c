#pragma once

#include <string_view>

namespace tervane::linux_proc {

// The file name of argv[0] in the text of /proc/PID/cmdline: the first
// NUL-terminated argument with everything up to its last '/' removed. Empty
// for a kernel thread, whose command line is empty.
std::string_view argv0FileName(std::string_view cmdline);

// The file name of the script an interpreter runs: the first argument after
// argv[0] that is not one of the interpreter's own options (those begin with
// '-'; "--" ends them), with its directory removed. A script started through
// its "#!" line has the interpreter as argv[0] and its own path there. Empty
// when there is no such argument.
std::string_view scriptFileName(std::string_view cmdline);

// The name users know a process by. The kernel cuts task names at 15 bytes;
// when `taskName` is that long and starts the file name of argv[0], or else
// of the script an interpreter runs, the whole file name replaces it, unless
// the bytes it adds hold a space or a control character: then argv[0] has
// been rewritten as a title ("name: worker", "name --type=x") and the
// kernel's name is the one to trust. Every other task name stands as it is:
// a task name is a file name, never a path, even when it holds a '/'.
std::string_view executableName(std::string_view taskName, std::string_view cmdline);

// True when a task name may have been cut, and only then is the command
// line worth reading.
constexpr bool mayBeTruncatedTaskName(std::string_view taskName) { return taskName.size() == 15; }

}  // namespace tervane::linux_proc
