#pragma once

// What a bench reports about its own process.

#include <cstddef>
#include <fstream>
#include <string>

#include <dirent.h>

namespace tervane::bench {

// VmRSS of this process in KiB; 0 when it cannot be read.
inline std::size_t residentKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stoul(line.substr(6));
        }
    }
    return 0;
}

// Descriptors this process holds open, not counting the listing's own.
inline std::size_t openDescriptorCount() {
    DIR* directory = ::opendir("/proc/self/fd");
    if (directory == nullptr) {
        return 0;
    }
    std::size_t count = 0;
    while (const dirent* item = ::readdir(directory)) {
        count += item->d_name[0] != '.' ? 1 : 0;
    }
    ::closedir(directory);
    return count - 1;
}

}  // namespace tervane::bench
