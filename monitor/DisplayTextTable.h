// Written by make_display_text_table.py from the Unicode Character Database
// 15.0.0; do not edit.
#pragma once

#include <array>

namespace tervane::display_text {

struct CodePointRange {
    char32_t first;
    char32_t last;
};

inline constexpr int kUnicodeMajor = 15;
inline constexpr int kUnicodeMinor = 0;

// Categories Cc, Cf, Zl and Zp, Default_Ignorable_Code_Point,
// Variation_Selector and the Hangul fillers, in order.
// clang-format off
inline constexpr std::array<CodePointRange, 27> kShownAsReplacement{{
    {0x0000, 0x001F},
    {0x007F, 0x009F},
    {0x00AD, 0x00AD},
    {0x034F, 0x034F},
    {0x0600, 0x0605},
    {0x061C, 0x061C},
    {0x06DD, 0x06DD},
    {0x070F, 0x070F},
    {0x0890, 0x0891},
    {0x08E2, 0x08E2},
    {0x115F, 0x1160},
    {0x17B4, 0x17B5},
    {0x180B, 0x180F},
    {0x200B, 0x200F},
    {0x2028, 0x202E},
    {0x2060, 0x206F},
    {0x3164, 0x3164},
    {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0},
    {0xFFF0, 0xFFFB},
    {0x110BD, 0x110BD},
    {0x110CD, 0x110CD},
    {0x13430, 0x1343F},
    {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF},
}};

// White_Space and the Braille blank, in order.
inline constexpr std::array<CodePointRange, 11> kBlank{{
    {0x0009, 0x000D},
    {0x0020, 0x0020},
    {0x0085, 0x0085},
    {0x00A0, 0x00A0},
    {0x1680, 0x1680},
    {0x2000, 0x200A},
    {0x2028, 0x2029},
    {0x202F, 0x202F},
    {0x205F, 0x205F},
    {0x2800, 0x2800},
    {0x3000, 0x3000},
}};
// clang-format on

}  // namespace tervane::display_text
