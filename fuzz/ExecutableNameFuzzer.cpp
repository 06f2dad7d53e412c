// argv0FileName and executableName over a task name and a command line cut
// from the input: the first byte gives the task name's length (mod 32, so
// the kernel's 15-byte cut comes up often), the task name follows, and the
// rest is the command line.
#include "fuzz/FuzzTarget.h"
#include "platform/linux/ProcCmdlineParser.h"

#include <algorithm>

namespace {

using tervane::fuzz::ExactCopy;
using tervane::fuzz::isSameView;
using tervane::fuzz::isSuffixView;
using tervane::fuzz::isViewInside;
using tervane::linux_proc::argv0FileName;
using tervane::linux_proc::executableName;
using tervane::linux_proc::mayBeTruncatedTaskName;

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
    // A 15-byte name gives way only to a longer file name that it starts and
    // that adds no space or control byte to it (a title, not a file name).
    const std::string_view fileName = expectedArgv0FileName(cmdline);
    const bool addsOnlyNameBytes =
        std::none_of(fileName.begin() + std::min<std::size_t>(15, fileName.size()), fileName.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte <= ' ' || byte == 0x7F;
        });
    const bool fileNameExtendsTaskName =
        fileName.size() > 15 && std::equal(taskName.begin(), taskName.end(), fileName.begin()) && addsOnlyNameBytes;
    FUZZ_CHECK(isSameView(name, fileNameExtendsTaskName ? fileName : taskName));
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
    checkExecutableName(taskName.view(), cmdline.view());
    return 0;
}
