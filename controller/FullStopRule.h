#pragma once

#include <string>
#include <string_view>

namespace tervane {

// An error message ending in `last` takes a full stop when `last` sorts
// after ".": letters, digits and every non-ASCII character do; "!", ")" and
// "." itself do not.
constexpr bool takesFullStop(char32_t last) { return last > U'.'; }

// `message`, in bytes of any encoding whose non-ASCII bytes are all above
// ASCII, with the full stop the rule adds.
std::string withFullStop(std::string_view message);

}  // namespace tervane
