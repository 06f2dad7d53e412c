#pragma once

#include <string>
#include <vector>

namespace tervane {

// The captions of one menu with an access key marked in each: the first
// letter or digit not taken by an item above it.
std::vector<std::string> withAccessKeys(const std::vector<std::string>& captions);

}  // namespace tervane
