#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include <dirent.h>

namespace tervane::linux_proc {

// Large enough for any /proc/PID/stat line and for the argv[0] of a cmdline.
using ReadBuffer = std::array<char, 4096>;

// Reads the whole of a small /proc file relative to `directory` into
// `buffer`; empty when it cannot be read (the process has gone).
std::string_view readSmallFile(int directory, const std::string& path, ReadBuffer& buffer);

// Reads the whole of a /proc file relative to `directory`, growing as it
// goes; empty when it cannot be read or runs past `limit` bytes.
std::string readWholeFile(int directory, const std::string& path, std::size_t limit);

// procfs renders a stat file afresh for every read from offset 0 and hands
// it over whole when the buffer can take it, so one pread is a full read.
// Empty when the process behind `fd` has been reaped.
std::string_view readStatAt(int fd, ReadBuffer& buffer);

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};
using DirectoryHandle = std::unique_ptr<DIR, DirectoryCloser>;

}  // namespace tervane::linux_proc
