#pragma once

#include <ostream>

namespace tervane::testing {

// Whole-name matches that every case-insensitive comparison of the hide list
// must give for ASCII names: equal exactly when equal ignoring the case of
// A-Z, no wildcards, nothing trimmed.
struct NameMatchCase {
    const char* entry;
    const char* name;
    bool matches;
};

// Names the case in test listings.
inline void PrintTo(const NameMatchCase& c, std::ostream* out) {
    *out << '"' << c.entry << "\" vs \"" << c.name << (c.matches ? "\" match" : "\" differ");
}

inline constexpr NameMatchCase kAsciiNameMatchCases[] = {
    {"Viewer.exe", "viewer.EXE", true},
    {"viewer", "viewer.exe", false},
    {"viewer.exe", "viewer", false},
    {"view*", "viewer", false},
    {"view?r", "viewer", false},
    {"name ", "name", false},
    {"", "", true},
    {"", "a", false},
    {"a", "", false},
    {"[x]", "[X]", true},
    {"@", "`", false},
};

}  // namespace tervane::testing
