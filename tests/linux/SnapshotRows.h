#pragma once

#include "monitor/ProcessEntry.h"
#include "monitor/ProcessSnapshotSource.h"

#include <sys/types.h>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tervane::testing {

// What the table would show for one process.
struct Row {
    std::uint32_t processId = 0;
    std::uint32_t parentProcessId = 0;
    std::uint32_t threadCount = 0;
    std::string exeFile;
    auto operator<=>(const Row&) const = default;
};

// Names are printed with every byte outside printable ASCII escaped, so a
// failure message shows hostile names as they are.
inline std::ostream& operator<<(std::ostream& out, const Row& row) {
    out << '{' << row.processId << ", parent " << row.parentProcessId << ", " << row.threadCount << " threads, \"";
    for (const char c : row.exeFile) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
            static constexpr char kHex[] = "0123456789abcdef";
            out << "\\x" << kHex[byte >> 4] << kHex[byte & 0xF];
        } else {
            out << c;
        }
    }
    return out << "\"}";
}

// Every process of the snapshot in pid order, walked from first().
inline std::vector<Row> walk(ProcessSnapshot& snapshot) {
    std::vector<Row> rows;
    ProcessEntry entry;
    for (bool more = snapshot.first(entry); more; more = snapshot.next(entry)) {
        rows.push_back({entry.processId, entry.parentProcessId, entry.threadCount, entry.exeFile});
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

inline std::optional<Row> findRow(const std::vector<Row>& rows, pid_t pid) {
    for (const Row& row : rows) {
        if (row.processId == static_cast<std::uint32_t>(pid)) {
            return row;
        }
    }
    return std::nullopt;
}

}  // namespace tervane::testing
