#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace tervane {

// A 32-bit value as unsigned decimal digits: no sign, no leading zeros, no
// grouping. Holds its own characters, so formatting never allocates.
class NumberText {
public:
    explicit NumberText(std::uint32_t value) {
        length_ = static_cast<std::size_t>(std::to_chars(digits_.data(), digits_.data() + digits_.size(), value).ptr -
                                           digits_.data());
    }
    std::string_view view() const { return {digits_.data(), length_}; }

private:
    std::array<char, 10> digits_{};  // 4294967295 has ten digits
    std::size_t length_ = 0;
};

}  // namespace tervane
