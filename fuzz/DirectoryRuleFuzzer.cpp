// removeDirectory under two rules, chosen by the first input byte: Linux's
// ('/' in absolute paths only) and Windows' backslash rule. The rest of the
// input is the name.
#include "fuzz/FuzzTarget.h"
#include "monitor/ExecutableNameRule.h"

namespace {

using tervane::ExecutableNameRule;
using tervane::kLinuxExecutableNameRule;
using tervane::kLinuxTaskNameRule;
using tervane::removeDirectory;
using tervane::fuzz::ExactCopy;
using tervane::fuzz::isSameView;
using tervane::fuzz::isSuffixView;

constexpr ExecutableNameRule kBackslashRule{'\\', false};

void checkLinuxRule(std::string_view name) {
    // A task name is never cut, whatever it holds.
    FUZZ_CHECK(isSameView(removeDirectory(name, kLinuxTaskNameRule), name));
    const std::string_view fileName = removeDirectory(name, kLinuxExecutableNameRule);
    FUZZ_CHECK(isSuffixView(fileName, name));
    if (name.empty() || name.front() != '/') {
        FUZZ_CHECK(isSameView(fileName, name));
        return;
    }
    // A suffix free of '/' that follows a '/' is what follows the last one.
    FUZZ_CHECK(fileName.find('/') == std::string_view::npos);
    FUZZ_CHECK(fileName.size() < name.size() && name[name.size() - fileName.size() - 1] == '/');
}

void checkBackslashRule(std::string_view name) {
    const std::string_view fileName = removeDirectory(name, kBackslashRule);
    FUZZ_CHECK(isSuffixView(fileName, name));
    FUZZ_CHECK(fileName.find('\\') == std::string_view::npos);
    FUZZ_CHECK(fileName.size() == name.size() || name[name.size() - fileName.size() - 1] == '\\');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const ExactCopy name({reinterpret_cast<const char*>(data) + 1, size - 1});
    if (data[0] % 2 == 0) {
        checkLinuxRule(name.view());
    } else {
        checkBackslashRule(name.view());
    }
    return 0;
}
