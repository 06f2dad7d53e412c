// argv0FileName, scriptFileName and executableName over a task name and a command line cut
// from the input: the first byte gives the task name's length (mod 32, so
// the kernel's 15-byte cut comes up often), the task name follows, and the
// rest is the command line.
#include "fuzz/FuzzTarget.h"
#include "platform/linux/ProcCmdlineParser.h"

#include <algorithm>
#include <vector>

namespace {

using tervane::fuzz::ExactCopy;
using tervane::fuzz::isSameView;
using tervane::fuzz::isSuffixView;
using tervane::fuzz::isViewInside;
using tervane::linux_proc::argv0FileName;
using tervane::linux_proc::executableName;
using tervane::linux_proc::mayBeTruncatedTaskName;
using tervane::linux_proc::scriptFileName;

// Reference: argv[0] ends at the first NUL; its file name starts after its
// last '/'.
std::string_view expectedArgv0FileName(std::string_view cmdline) {
    std::size_t start = 0;
    std::size_t end = 0;
    while (end < cmdline.size() && cmdline[end] != '\0') {
        if (cmdline[end] == '/') {
            start = end + 1;
        }
        ++end;
    }
    return cmdline.substr(start, end - start);
}

// Reference: the arguments are the NUL-separated pieces; the script is the
// first piece after argv[0] that does not begin with '-', or the one after
// "--".
std::string_view expectedScriptFileName(std::string_view cmdline) {
    std::vector<std::string_view> arguments;
    std::size_t start = 0;
    while (start < cmdline.size()) {
        std::size_t end = start;
        while (end < cmdline.size() && cmdline[end] != '\0') {
            ++end;
        }
        arguments.push_back(cmdline.substr(start, end - start));
        start = end + 1;
    }
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--") {
            return i + 1 < arguments.size() ? expectedArgv0FileName(arguments[i + 1]) : std::string_view();
        }
        if (arguments[i].empty() || arguments[i][0] != '-') {
            return expectedArgv0FileName(arguments[i]);
        }
    }
    return {};
}

void checkScriptFileName(std::string_view cmdline) {
    const std::string_view fileName = scriptFileName(cmdline);
    FUZZ_CHECK(fileName.empty() || isViewInside(fileName, cmdline));
    FUZZ_CHECK(fileName.find('/') == std::string_view::npos);
    FUZZ_CHECK(fileName.find('\0') == std::string_view::npos);
    FUZZ_CHECK(fileName == expectedScriptFileName(cmdline));
}

void checkArgv0FileName(std::string_view cmdline) {
    const std::string_view fileName = argv0FileName(cmdline);
    FUZZ_CHECK(isViewInside(fileName, cmdline));
    FUZZ_CHECK(fileName.size() <= cmdline.size());
    FUZZ_CHECK(fileName.find('/') == std::string_view::npos);
    FUZZ_CHECK(fileName.find('\0') == std::string_view::npos);
    FUZZ_CHECK(isSameView(fileName, expectedArgv0FileName(cmdline)));
    if (cmdline.find('\0') == std::string_view::npos) {
        FUZZ_CHECK(isSuffixView(fileName, cmdline));
    }
}

void checkExecutableName(std::string_view taskName, std::string_view cmdline) {
    const std::string_view name = executableName(taskName, cmdline);
    FUZZ_CHECK(isViewInside(name, taskName) || isViewInside(name, cmdline));
    FUZZ_CHECK(name.size() <= std::max(taskName.size(), cmdline.size()));
    FUZZ_CHECK(mayBeTruncatedTaskName(taskName) == (taskName.size() == 15));
    if (taskName.size() != 15) {
        FUZZ_CHECK(isSameView(name, taskName));
        return;
    }
    // A 15-byte name gives way only to a longer file name, of argv[0] or
    // else of the script, that it starts and that adds no space or control
    // byte to it (a title, not a file name).
    const auto extendsTaskName = [taskName](std::string_view fileName) {
        const bool addsOnlyNameBytes =
            std::none_of(fileName.begin() + std::min<std::size_t>(15, fileName.size()), fileName.end(), [](char c) {
                const auto byte = static_cast<unsigned char>(c);
                return byte <= ' ' || byte == 0x7F;
            });
        return fileName.size() > 15 && std::equal(taskName.begin(), taskName.end(), fileName.begin()) &&
               addsOnlyNameBytes;
    };
    const std::string_view program = expectedArgv0FileName(cmdline);
    const std::string_view script = expectedScriptFileName(cmdline);
    if (extendsTaskName(program)) {
        FUZZ_CHECK(isSameView(name, program));
    } else if (extendsTaskName(script)) {
        FUZZ_CHECK(name == script && isViewInside(name, cmdline));
    } else {
        FUZZ_CHECK(isSameView(name, taskName));
    }
    FUZZ_CHECK(name.find('\0') == std::string_view::npos || isSameView(name, taskName));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t taskNameSize = std::min<std::size_t>(data[0] % 32u, bytes.size());
    // Separate blocks, so a read past either one's end is caught.
    const ExactCopy taskName(bytes.substr(0, taskNameSize));
    const ExactCopy cmdline(bytes.substr(taskNameSize));

    checkArgv0FileName(cmdline.view());
    checkScriptFileName(cmdline.view());
    checkExecutableName(taskName.view(), cmdline.view());
    return 0;
}
