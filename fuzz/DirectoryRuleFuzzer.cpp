// removeDirectory under three rules, chosen by the first input byte: Linux's
// ('/' in absolute paths only), a plain backslash rule, and a backslash rule
// with Shift-JIS lead bytes, whose trail bytes may be 0x5C. The rest of the
// input is the name.
#include "fuzz/FuzzTarget.h"
#include "monitor/ExecutableNameRule.h"

#include "ShiftJis.h"

namespace {

using tervane::ExecutableNameRule;
using tervane::kLinuxExecutableNameRule;
using tervane::kLinuxTaskNameRule;
using tervane::removeDirectory;
using tervane::fuzz::ExactCopy;
using tervane::fuzz::isSameView;
using tervane::fuzz::isSuffixView;
using tervane::testing::isShiftJisLeadByte;

constexpr ExecutableNameRule kBackslashRule{'\\', false, nullptr};
constexpr ExecutableNameRule kShiftJisBackslashRule{'\\', false, isShiftJisLeadByte};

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

// Reference: read the name from its start, one or two bytes a character, and
// keep the position after the last one-byte backslash.
std::size_t fileNameStartShiftJis(std::string_view name) {
    std::size_t start = 0;
    std::size_t position = 0;
    while (position < name.size()) {
        const auto byte = static_cast<unsigned char>(name[position]);
        if (isShiftJisLeadByte(byte) && position + 1 < name.size()) {
            position += 2;
            continue;
        }
        if (byte == '\\') {
            start = position + 1;
        }
        ++position;
    }
    return start;
}

void checkShiftJisRule(std::string_view name) {
    const std::string_view fileName = removeDirectory(name, kShiftJisBackslashRule);
    FUZZ_CHECK(isSuffixView(fileName, name));
    FUZZ_CHECK(fileName.size() == name.size() - fileNameStartShiftJis(name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const ExactCopy name({reinterpret_cast<const char*>(data) + 1, size - 1});
    switch (data[0] % 3) {
    case 0:
        checkLinuxRule(name.view());
        break;
    case 1:
        checkBackslashRule(name.view());
        break;
    default:
        checkShiftJisRule(name.view());
        break;
    }
    return 0;
}
