/*
 * Cuts an executable name down to its file name by the given rule, as a view into the caller's
 * text.
 */
#include "ExecutableNameRule.h"

namespace tervane {

std::string_view removeDirectory(std::string_view name, const ExecutableNameRule& rule) {
    if (!rule.cutsDirectory) {
        return name;
    }
    if (rule.onlyAbsolutePaths && (name.empty() || name.front() != rule.separator)) {
        return name;
    }
    const std::size_t last = name.rfind(rule.separator);
    // A name ending in the separator gives an empty view: "/opt/" becomes "".
    return last == std::string_view::npos ? name : name.substr(last + 1);
}

}  // namespace tervane
