// displayTextFromUtf8 over any bytes, as a process may name itself: what it
// shows is well-formed UTF-16 in which nothing that draws nothing or
// reorders text is left, no blank starts or ends it, every printable ASCII
// byte but the space shows as itself (a space at either end shows as
// U+FFFD), and the rule applied again changes nothing.
#include "fuzz/FuzzTarget.h"
#include "monitor/DisplayText.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

using tervane::displayTextFromUtf16;
using tervane::displayTextFromUtf8;
using tervane::isBlank;
using tervane::showsAsReplacement;
using tervane::fuzz::ExactCopy;

constexpr char16_t kReplacement = u'\uFFFD';

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ExactCopy input(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::u16string shown = displayTextFromUtf8(input.view());

    std::array<std::size_t, 128> asciiIn{};
    std::array<std::size_t, 128> asciiOut{};
    for (const char byte : input.view()) {
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x20 && value < 0x7F) {
            ++asciiIn[value];
        }
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const char16_t unit = shown[i];
        char32_t codePoint = unit;
        if (isHighSurrogate(unit)) {
            FUZZ_CHECK(i + 1 < shown.size() && isLowSurrogate(shown[i + 1]));
            codePoint = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (shown[i + 1] - 0xDC00);
            ++i;
        } else {
            FUZZ_CHECK(!isLowSurrogate(unit));
        }
        FUZZ_CHECK(codePoint == kReplacement || !showsAsReplacement(codePoint));
        FUZZ_CHECK(!isBlank(codePoint) || (i > 0 && i + 1 < shown.size()));
        if (codePoint >= 0x20 && codePoint < 0x7F) {
            ++asciiOut[codePoint];
        }
    }
    FUZZ_CHECK(asciiOut[' '] <= asciiIn[' ']);
    asciiIn[' '] = asciiOut[' '] = 0;
    FUZZ_CHECK(asciiIn == asciiOut);
    FUZZ_CHECK(shown.size() <= std::max<std::size_t>(size, 1) * 2);
    FUZZ_CHECK(displayTextFromUtf16(shown) == shown);
    return 0;
}
