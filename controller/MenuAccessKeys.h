#pragma once

#include "FormDescription.h"

#include <span>
#include <string>
#include <vector>

namespace tervane {

// The captions of one menu with an access key marked in each: the first
// letter or digit not taken by an item above it.
std::vector<std::string> withAccessKeys(const std::vector<std::string>& captions);

// The captions of one of the form's menus, so marked; a separator's is "-".
std::vector<std::string> withAccessKeys(std::span<const form::MenuItemDescription> items);

}  // namespace tervane
