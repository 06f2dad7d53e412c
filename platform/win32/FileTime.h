#pragma once

#include <windows.h>

#include <cstdint>

namespace tervane::win32 {

// A FILETIME as one number of 100-ns steps, the form in which creation times
// and the snapshot's clock are compared.
inline std::uint64_t fileTimeValue(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace tervane::win32
