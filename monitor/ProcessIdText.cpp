/*
 * Turns table text back into a process identifier in one pass over white space, sign and digits,
 * without ever failing.
 */
#include "ProcessIdText.h"

namespace tervane {
namespace {

bool isCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

std::uint32_t parseProcessIdText(std::string_view text) {
    std::size_t position = 0;
    while (position < text.size() && isCSpace(text[position])) {
        ++position;
    }
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }
    std::uint32_t value = 0;  // unsigned arithmetic wraps modulo 2^32
    for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position) {
        // "4294967297" wraps round to 1.
        value = value * 10u + static_cast<std::uint32_t>(text[position] - '0');
    }
    // "-1" gives 4294967295, which isSignallableProcessId() refuses.
    return negative ? 0u - value : value;
}

}  // namespace tervane
