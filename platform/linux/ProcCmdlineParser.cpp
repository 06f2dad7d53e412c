#include "ProcCmdlineParser.h"

#include <algorithm>

namespace tervane::linux_proc {
namespace {

// Words after a program's name mark a title, not a file name.
bool holdsSpaceOrControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
}

}  // namespace

std::string_view argv0FileName(std::string_view cmdline) {
    std::string_view argv0 = cmdline.substr(0, cmdline.find('\0'));
    const std::size_t slash = argv0.rfind('/');
    if (slash != std::string_view::npos) {
        argv0.remove_prefix(slash + 1);
    }
    return argv0;
}

std::string_view executableName(std::string_view taskName, std::string_view cmdline) {
    if (!mayBeTruncatedTaskName(taskName)) {
        return taskName;
    }
    const std::string_view fileName = argv0FileName(cmdline);
    if (fileName.size() > taskName.size() && fileName.substr(0, taskName.size()) == taskName &&
        !holdsSpaceOrControl(fileName.substr(taskName.size()))) {
        return fileName;
    }
    return taskName;
}

}  // namespace tervane::linux_proc
