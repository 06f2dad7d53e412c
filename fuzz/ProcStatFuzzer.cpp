// parseProcStat over arbitrary bytes, and over lines formatted from values
// and task names taken from the input.
#include "fuzz/FuzzTarget.h"
#include "monitor/NumberText.h"
#include "platform/linux/ProcStatParser.h"

#include <string>

namespace {

using tervane::NumberText;
using tervane::fuzz::isViewInside;
using tervane::linux_proc::parseProcStat;
using tervane::linux_proc::ProcStatFields;

// A stat line the way the kernel writes it, fields 3 to 52 taken from a real
// process apart from the three the table reads.
std::string formatStatLine(std::uint32_t processId, std::string_view taskName, std::uint32_t parentProcessId,
                           std::uint32_t threadCount) {
    std::string line;
    line += NumberText(processId).view();
    line += " (";
    line += taskName;
    line += ") S ";
    line += NumberText(parentProcessId).view();
    line += " 7060 5585 34816 7063 4194304 100 0 0 0 0 0 0 0 20 0 ";
    line += NumberText(threadCount).view();
    line +=
        " 0 73913 3133440 415 18446744073709551615 93925419794432 93925419814313"
        " 140720795584704 0 0 0 0 0 0 0 0 0 17 1 0 0 0 0 0 93925419830320"
        " 93925419831936 93926163906560 140720795593346 140720795593366"
        " 140720795593366 140720795594731 0\n";
    return line;
}

// The identifier before " (" read as plain decimal digits, leading zeros
// allowed; false when the text is no such number or does not fit 32 bits.
bool readDecimal(std::string_view digits, std::uint64_t& value) {
    if (digits.empty()) {
        return false;
    }
    value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > 0xFFFFFFFFu) {
            return false;
        }
    }
    return true;
}

void checkAgainstText(std::string_view text, const ProcStatFields& fields) {
    const std::size_t open = text.find(" (");
    const std::size_t close = text.rfind(')');
    FUZZ_CHECK(open != std::string_view::npos && close != std::string_view::npos);
    FUZZ_CHECK(isViewInside(fields.taskName, text));
    // The name runs from just after the first " (" to just before the last ')'.
    FUZZ_CHECK(fields.taskName.data() == text.data() + open + 2);
    FUZZ_CHECK(fields.taskName.data() + fields.taskName.size() == text.data() + close);

    std::uint64_t processId = 0;
    FUZZ_CHECK(readDecimal(text.substr(0, open), processId));
    FUZZ_CHECK(processId == fields.processId);
}

void checkParsesAs(std::string_view line, std::uint32_t processId, std::string_view taskName,
                   std::uint32_t parentProcessId, std::uint32_t threadCount) {
    const auto fields = parseProcStat(line);
    // A process with no thread has been released: no process at all.
    if (threadCount == 0) {
        FUZZ_CHECK(!fields.has_value());
        return;
    }
    FUZZ_CHECK(fields.has_value());
    FUZZ_CHECK(fields->processId == processId);
    FUZZ_CHECK(fields->taskName == taskName);
    FUZZ_CHECK(fields->parentProcessId == parentProcessId);
    FUZZ_CHECK(fields->threadCount == threadCount);
}

std::uint32_t takeUint32(std::string_view& bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    }
    bytes.remove_prefix(4);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tervane::fuzz::ExactCopy input({reinterpret_cast<const char*>(data), size});
    const std::string_view text = input.view();

    if (const auto fields = parseProcStat(text)) {
        checkAgainstText(text, *fields);
        // Written back the kernel's way, the fields read the same.
        const std::string line =
            formatStatLine(fields->processId, fields->taskName, fields->parentProcessId, fields->threadCount);
        checkParsesAs(line, fields->processId, fields->taskName, fields->parentProcessId, fields->threadCount);
    }

    // Any name bytes at all, ')' and " (" and newlines among them, survive a
    // line of their own.
    if (text.size() >= 12) {
        std::string_view rest = text;
        const std::uint32_t processId = takeUint32(rest);
        const std::uint32_t parentProcessId = takeUint32(rest);
        const std::uint32_t threadCount = takeUint32(rest);
        const std::string line = formatStatLine(processId, rest, parentProcessId, threadCount);
        checkParsesAs(line, processId, rest, parentProcessId, threadCount);
    }
    return 0;
}
