#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tervane {

// Maps a name to a key that is equal for exactly the names the platform's
// case-insensitive comparison reports equal (its case folding).
using CaseFoldFunction = std::string (*)(std::string_view name);

// Folds the letters A-Z only; the fallback where no Unicode folding is given.
std::string foldAsciiCase(std::string_view name);

// True when the platform's case-insensitive comparison finds the two whole
// names equal.
using NameEqualFunction = bool (*)(std::string_view a, std::string_view b);

// The list of executable names left out of the process table: unsorted, in
// the order of adding, duplicates kept, matched on the whole name with letter
// case ignored.
class HiddenNameList {
public:
    explicit HiddenNameList(CaseFoldFunction foldCase = &foldAsciiCase);
    // A comparison with no fold key (CompareStringA) cannot be hashed: scan.
    explicit HiddenNameList(NameEqualFunction equal);

    // Appends `name` as the last entry; returns its index.
    int add(std::string_view name);
    // Index of the first entry equal to `name` ignoring case, or -1.
    int indexOf(std::string_view name) const;
    void clear();

    int count() const { return static_cast<int>(entries_.size()); }
    const std::string& operator[](int index) const { return entries_[static_cast<std::size_t>(index)]; }

private:
    CaseFoldFunction foldCase_ = nullptr;
    NameEqualFunction equal_ = nullptr;
    std::vector<std::string> entries_;
    // Folded name -> index of its first entry, so a lookup costs one fold and
    // one hash probe however long the list grows.
    std::unordered_map<std::string, int> firstIndexByFoldedName_;
};

}  // namespace tervane
