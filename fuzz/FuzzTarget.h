#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

// The entry point of every fuzz target; libFuzzer calls it, and so does the
// corpus replay of the regular build.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// A broken property must stop the run in every build type, so not assert().
#define FUZZ_CHECK(condition)                                                                     \
    do {                                                                                          \
        if (!(condition)) {                                                                       \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                         \
        }                                                                                         \
    } while (false)

namespace tervane::fuzz {

// Compared as addresses, so views into unrelated buffers give no false match.
inline bool isViewInside(std::string_view part, std::string_view whole) {
    const auto partStart = reinterpret_cast<std::uintptr_t>(part.data());
    const auto wholeStart = reinterpret_cast<std::uintptr_t>(whole.data());
    return partStart >= wholeStart && partStart + part.size() <= wholeStart + whole.size();
}

inline bool isSuffixView(std::string_view part, std::string_view whole) {
    return isViewInside(part, whole) && part.data() + part.size() == whole.data() + whole.size();
}

inline bool isSameView(std::string_view a, std::string_view b) { return a.data() == b.data() && a.size() == b.size(); }

// A copy of some input bytes in a heap block of exactly their size, so that
// AddressSanitizer sees a read past its end even when more input follows.
class ExactCopy {
public:
    explicit ExactCopy(std::string_view bytes) : bytes_(new char[bytes.size()]), size_(bytes.size()) {
        if (size_ != 0) {
            std::memcpy(bytes_.get(), bytes.data(), size_);
        }
    }
    std::string_view view() const { return {bytes_.get(), size_}; }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_;
};

}  // namespace tervane::fuzz
