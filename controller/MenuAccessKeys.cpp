/*
 * Puts an ampersand before the chosen character and remembers it in lower case, so "S" and "s"
 * count as one key. The menu item overload only gathers captions for the other.
 */
#include "MenuAccessKeys.h"

#include <cctype>
#include <set>

namespace tervane {

std::vector<std::string> withAccessKeys(const std::vector<std::string>& captions) {
    std::set<char> used;
    std::vector<std::string> marked;
    for (std::string caption : captions) {
        for (std::size_t i = 0; i < caption.size(); ++i) {
            const auto letter = static_cast<unsigned char>(caption[i]);
            // A taken letter makes insert() report false and the search goes on: after "Hide",
            // "Hide All" becomes "H&ide All". With no free character the caption stays unmarked.
            if (std::isalnum(letter) && used.insert(static_cast<char>(std::tolower(letter))).second) {
                caption.insert(i, 1, '&');
                break;
            }
        }
        marked.push_back(std::move(caption));
    }
    return marked;
}

std::vector<std::string> withAccessKeys(std::span<const form::MenuItemDescription> items) {
    std::vector<std::string> captions;
    captions.reserve(items.size());
    for (const form::MenuItemDescription& item : items) {
        captions.emplace_back(item.caption);
    }
    return withAccessKeys(captions);
}

}  // namespace tervane
