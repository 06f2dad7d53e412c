#include "ExecutableNameRule.h"

namespace tervane {
namespace {

// A byte is a trail byte when the run of lead-byte values directly before it
// has odd length.
bool isTrailByte(std::string_view name, std::size_t position, LeadBytePredicate isLeadByte) {
    std::size_t leadRun = 0;
    while (leadRun < position && isLeadByte(static_cast<unsigned char>(name[position - leadRun - 1]))) {
        ++leadRun;
    }
    return leadRun % 2 == 1;
}

}  // namespace

std::string_view removeDirectory(std::string_view name, const ExecutableNameRule& rule) {
    if (!rule.cutsDirectory) {
        return name;
    }
    if (rule.onlyAbsolutePaths && (name.empty() || name.front() != rule.separator)) {
        return name;
    }
    std::size_t position = name.size();
    while (position > 0) {
        --position;
        if (name[position] != rule.separator) {
            continue;
        }
        if (rule.isLeadByte != nullptr && isTrailByte(name, position, rule.isLeadByte)) {
            // Pass over the whole double-byte character (its lead byte lies
            // just before) and go on to its left.
            --position;
            continue;
        }
        return name.substr(position + 1);
    }
    return name;
}

}  // namespace tervane
