/*
 * Keeps names in the order of adding and finds them by one of two routes, fixed by the
 * constructor: a hash of folded names, or a scan with a comparison function.
 */
#include "HiddenNameList.h"

#include <utility>

namespace tervane {

std::string foldAsciiCase(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        // Bytes of multi-byte UTF-8 characters lie outside A-Z and pass unchanged.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

HiddenNameList::HiddenNameList(CaseFoldFunction foldCase) : foldCase_(foldCase) {}

HiddenNameList::HiddenNameList(NameEqualFunction equal) : equal_(equal) {}

int HiddenNameList::add(std::string_view name) {
    const int index = count();
    entries_.emplace_back(name);
    if (equal_ != nullptr) {
        return index;
    }
    // emplace keeps an existing key, and with it the first index.
    firstIndexByFoldedName_.emplace(foldCase_(name), index);
    return index;
}

int HiddenNameList::indexOf(std::string_view name) const {
    if (entries_.empty()) {
        return -1;
    }
    if (equal_ != nullptr) {
        // Scanning from the front gives the first of several equal names, as the map does.
        for (int index = 0; index < count(); ++index) {
            if (equal_((*this)[index], name)) {
                return index;
            }
        }
        return -1;
    }
    const auto found = firstIndexByFoldedName_.find(foldCase_(name));
    return found == firstIndexByFoldedName_.end() ? -1 : found->second;
}

void HiddenNameList::clear() {
    entries_.clear();
    // Cleared together with entries_, since its indices point into that list.
    firstIndexByFoldedName_.clear();
}

}  // namespace tervane
