#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace tervane::testing {

// The file descriptors this process holds open right now. The listing's own
// descriptor is among them, equally on every call.
inline std::set<int> openDescriptors() {
    std::set<int> descriptors;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        descriptors.insert(std::stoi(entry.path().filename().string()));
    }
    return descriptors;
}

}  // namespace tervane::testing
