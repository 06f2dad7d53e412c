#pragma once

#include <cerrno>
#include <cstddef>

#include <sys/types.h>
#include <unistd.h>

namespace tervane::testing {

// Repeats `transfer(offset, left)` until `size` bytes have moved, across
// short transfers and interrupted calls. False on an error or end of file.
template <typename Transfer>
bool transferWhole(std::size_t size, Transfer transfer) {
    std::size_t moved = 0;
    while (moved < size) {
        const ssize_t done = transfer(moved, size - moved);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            return false;
        }
        moved += static_cast<std::size_t>(done);
    }
    return true;
}

inline bool writeWhole(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    return transferWhole(size, [&](std::size_t offset, std::size_t left) { return ::write(fd, bytes + offset, left); });
}

inline bool readWhole(int fd, void* data, std::size_t size) {
    char* bytes = static_cast<char*>(data);
    return transferWhole(size, [&](std::size_t offset, std::size_t left) { return ::read(fd, bytes + offset, left); });
}

}  // namespace tervane::testing
