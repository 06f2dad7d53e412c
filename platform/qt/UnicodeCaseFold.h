#pragma once

#include <string>
#include <string_view>

namespace tervane {

// Full Unicode case folding of UTF-8 text: two names fold to the same key
// exactly when a case-insensitive comparison finds them equal. ASCII names
// fold by their letters A-Z alone; a name that is not valid UTF-8 too, its
// other bytes compared as they are.
std::string foldUnicodeCase(std::string_view name);

}  // namespace tervane
