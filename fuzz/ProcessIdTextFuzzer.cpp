// parseProcessIdText against a model of 32-bit atol written apart from it,
// and the round trip of every identifier through NumberText.
#include "fuzz/FuzzTarget.h"
#include "monitor/NumberText.h"
#include "monitor/ProcessIdText.h"

#include <string>

namespace {

using tervane::NumberText;
using tervane::parseProcessIdText;

constexpr std::uint64_t kModulus = std::uint64_t{1} << 32;

// C's atol where long has 32 bits, with wrapping in place of undefined
// overflow: white space, a sign, digits; the value modulo 2^32.
std::uint32_t atol32(std::string_view text) {
    constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
    std::size_t i = 0;
    while (i < text.size() && kWhiteSpace.find(text[i]) != std::string_view::npos) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint64_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = (value * 10 + static_cast<std::uint64_t>(text[i] - '0')) % kModulus;
        ++i;
    }
    if (negative) {
        value = (kModulus - value) % kModulus;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tervane::fuzz::ExactCopy input({reinterpret_cast<const char*>(data), size});
    const std::string_view text = input.view();
    FUZZ_CHECK(parseProcessIdText(text) == atol32(text));

    if (size >= 4) {
        const std::uint32_t value = std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 |
                                    std::uint32_t{data[2]} << 16 | std::uint32_t{data[3]} << 24;
        const NumberText digits(value);
        // Every identifier the table writes comes back unchanged ...
        FUZZ_CHECK(parseProcessIdText(digits.view()) == value);
        // ... whatever stops the digits, and negated under a minus sign.
        std::string written(digits.view());
        written += text.substr(4);
        if (size == 4 || data[4] < '0' || data[4] > '9') {
            FUZZ_CHECK(parseProcessIdText(written) == value);
        }
        FUZZ_CHECK(parseProcessIdText(" \t-" + std::string(digits.view())) == 0u - value);
    }
    return 0;
}
