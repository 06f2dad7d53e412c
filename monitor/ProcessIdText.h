#pragma once

#include <cstdint>
#include <string_view>

namespace tervane {

// Reads a process identifier back from table text the way C's atol does on a
// 32-bit platform: leading white space, an optional sign, decimal digits up
// to the first non-digit, the value wrapping modulo 2^32 and negated in two's
// complement for a minus sign. Text without digits gives 0.
std::uint32_t parseProcessIdText(std::string_view text);

// False for identifiers that must never reach a signal: 0 and every value
// that is negative as a 32-bit signed pid (0 and -1 address a whole process
// group or every process).
constexpr bool isSignallableProcessId(std::uint32_t processId) { return processId != 0 && processId <= 0x7FFFFFFFu; }

}  // namespace tervane
