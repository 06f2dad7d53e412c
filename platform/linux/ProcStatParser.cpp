#include "ProcStatParser.h"

#include <charconv>

namespace tervane::linux_proc {
namespace {

template <typename Unsigned = std::uint32_t>
std::optional<Unsigned> parseUnsigned(std::string_view text) {
    Unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Splits off the next space-separated field; empty when none is left. A
// refresh parses every process's line: this walks the bytes once.
std::string_view nextField(std::string_view& rest) {
    const char* at = rest.data();
    const char* const end = at + rest.size();
    while (at < end && *at == ' ') {
        ++at;
    }
    const char* fieldEnd = at;
    while (fieldEnd < end && *fieldEnd != ' ' && *fieldEnd != '\n') {
        ++fieldEnd;
    }
    rest = std::string_view(fieldEnd, static_cast<std::size_t>(end - fieldEnd));
    return {at, static_cast<std::size_t>(fieldEnd - at)};
}

}  // namespace

std::optional<ProcStatFields> parseProcStat(std::string_view text) {
    const std::size_t open = text.find(" (");
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open + 1) {
        return std::nullopt;
    }
    ProcStatFields fields;
    const auto processId = parseUnsigned(text.substr(0, open));
    if (!processId) {
        return std::nullopt;
    }
    fields.processId = *processId;
    fields.taskName = text.substr(open + 2, close - open - 2);

    // After the name: field 3 (state), field 4 (ppid), field 9 (flags), ...
    // field 20 (num_threads), field 22 (starttime).
    std::string_view rest = text.substr(close + 1);
    std::optional<std::uint32_t> parentProcessId;
    std::optional<std::uint32_t> threadCount;
    for (int field = 3; field <= 22; ++field) {
        const std::string_view value = nextField(rest);
        if (value.empty()) {
            if (field > 20) {
                break;
            }
            return std::nullopt;
        }
        if (field == 3 && (value == "X" || value == "x")) {
            // Dead: reaped, and gone the moment it is seen.
            return std::nullopt;
        }
        if (field == 3) {
            fields.zombie = value == "Z";
        }
        if (field == 4) {
            parentProcessId = parseUnsigned(value);
        } else if (field == 9) {
            constexpr std::uint32_t kKernelThreadFlag = 0x00200000;  // PF_KTHREAD
            const auto flags = parseUnsigned(value);
            fields.kernelThread = flags && (*flags & kKernelThreadFlag) != 0;
        } else if (field == 20) {
            threadCount = parseUnsigned(value);
        } else if (field == 22) {
            fields.startTime = parseUnsigned<std::uint64_t>(value);
        }
    }
    // No thread at all: the kernel released the task while writing the line,
    // and wrote 0 for its parent too.
    if (!parentProcessId || !threadCount || *threadCount == 0) {
        return std::nullopt;
    }
    fields.parentProcessId = *parentProcessId;
    fields.threadCount = *threadCount;
    return fields;
}

}  // namespace tervane::linux_proc
