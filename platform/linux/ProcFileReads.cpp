/*
 * Reads procfs files into memory, retrying reads that a signal interrupted. A failure comes back
 * as empty text, so callers cannot tell it from an empty file. readUpTo() is the loop under both
 * readers that open by path: readSmallFile() gives it a fixed buffer, readWholeFile() a growing
 * string. readStatAt() instead borrows a descriptor that its caller goes on owning.
 */
#include "ProcFileReads.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace tervane::linux_proc {

namespace {

// Reads `fd` into `capacity` bytes at `data` until the file ends or they are
// full; nothing on an error.
std::optional<std::size_t> readUpTo(int fd, char* data, std::size_t capacity) {
    std::size_t length = 0;
    while (length < capacity) {
        const ssize_t got = ::read(fd, data + length, capacity - length);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        // A short read is not yet the end of the file; only a read of 0 bytes is.
        length += static_cast<std::size_t>(got);
    }
    return length;
}

}  // namespace

std::string_view readSmallFile(int directory, const std::string& path, ReadBuffer& buffer) {
    const int fd = ::openat(directory, path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    const std::optional<std::size_t> length = readUpTo(fd, buffer.data(), buffer.size());
    ::close(fd);
    // The view points into the caller's buffer; a longer file is cut at the buffer's size without
    // notice.
    return {buffer.data(), length.value_or(0)};
}

std::string readWholeFile(int directory, const std::string& path, std::size_t limit) {
    const int fd = ::openat(directory, path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    // The one byte past the limit tells a file of exactly `limit` bytes from a longer one. With a
    // limit of 10000 the sizes run 4096, 8192, 10001: 10000 bytes are returned, 10001 give empty
    // text.
    std::string text(std::min<std::size_t>(4096, limit + 1), '\0');
    std::size_t length = 0;
    for (;;) {
        const std::optional<std::size_t> got = readUpTo(fd, text.data() + length, text.size() - length);
        if (!got) {
            length = 0;
            break;
        }
        length += *got;
        if (length < text.size()) {
            break;  // the end of the file
        }
        if (text.size() > limit) {
            length = 0;
            break;
        }
        text.resize(std::min(text.size() * 2, limit + 1));
    }
    ::close(fd);
    text.resize(length);
    return text;
}

std::string_view readStatAt(int fd, ReadBuffer& buffer) {
    ssize_t got = 0;
    do {
        // Reading at offset 0 leaves the file position alone, so the same descriptor serves again
        // without a seek.
        got = ::pread(fd, buffer.data(), buffer.size(), 0);
    } while (got < 0 && errno == EINTR);
    return got > 0 ? std::string_view(buffer.data(), static_cast<std::size_t>(got)) : std::string_view();
}

}  // namespace tervane::linux_proc
