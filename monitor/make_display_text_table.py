#!/usr/bin/env python3
"""Writes DisplayTextTable.h: the code points a name shows as U+FFFD, as
sorted, merged ranges, from the Unicode Character Database that Debian's
unicode-data package installs.

A code point is in the table when it draws nothing or changes how the text
around it is laid out, so that a name holding it could break its row or pass
for another name:
  - general category Cc (controls), Cf (format: bidirectional marks,
    embeddings and isolates, zero-width characters, U+FEFF, tags, ...),
    Zl and Zp (line and paragraph separators);
  - Default_Ignorable_Code_Point (the combining grapheme joiner, the
    Hangul fillers, the Khmer inherent vowels, reserved ignorable ranges);
  - Variation_Selector (U+180B-180D, 180F, FE00-FE0F, E0100-E01EF).

A second table holds the blanks, which show as U+FFFD only at either end of
a name, where nothing beside them shows that they are there: White_Space
and U+2800 (the Braille blank, a symbol that draws no dot).

    python3 monitor/make_display_text_table.py [UCD_DIR] > monitor/DisplayTextTable.h
"""
import os
import re
import sys

CATEGORIES = {"Cc", "Cf", "Zl", "Zp"}
# Hangul fillers draw as nothing; Default_Ignorable_Code_Point holds them
# today, and they stay in whatever a later version says.
HANGUL_FILLERS = [0x115F, 0x1160, 0x3164, 0xFFA0]
BRAILLE_BLANK = 0x2800


def version_of(path):
    with open(path, encoding="utf-8") as file:
        for line in file:
            found = re.search(r"-(\d+)\.(\d+)\.(\d+)\.txt", line)
            if found:
                return tuple(int(part) for part in found.groups())
    raise SystemExit(f"no version line in {path}")


def by_category(path):
    points = set()
    first = None
    with open(path, encoding="utf-8") as file:
        for line in file:
            fields = line.split(";")
            point, name, category = int(fields[0], 16), fields[1], fields[2]
            if name.endswith(", First>"):
                first = point
                continue
            start = first if name.endswith(", Last>") else point
            first = None
            if category in CATEGORIES:
                points.update(range(start, point + 1))
    return points


def with_property(path, wanted):
    points = set()
    with open(path, encoding="utf-8") as file:
        for line in file:
            data = line.split("#", 1)[0].strip()
            if not data:
                continue
            span, name = (part.strip() for part in data.split(";")[:2])
            if name != wanted:
                continue
            low, _, high = span.partition("..")
            points.update(range(int(low, 16), int(high or low, 16) + 1))
    if not points:
        raise SystemExit(f"no {wanted} in {path}")
    return points


def ranges(points):
    merged = []
    for point in sorted(points):
        if merged and merged[-1][1] + 1 == point:
            merged[-1][1] = point
        else:
            merged.append([point, point])
    return merged


def main():
    directory = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"
    data = os.path.join(directory, "UnicodeData.txt")
    derived = os.path.join(directory, "DerivedCoreProperties.txt")
    proplist = os.path.join(directory, "PropList.txt")
    version = version_of(derived)
    if version_of(proplist) != version:
        raise SystemExit("DerivedCoreProperties.txt and PropList.txt are of different versions")
    points = by_category(data)
    points |= with_property(derived, "Default_Ignorable_Code_Point")
    points |= with_property(proplist, "Variation_Selector")
    points |= set(HANGUL_FILLERS)
    table = ranges(points)
    blanks = ranges(with_property(proplist, "White_Space") | {BRAILLE_BLANK})

    out = sys.stdout
    out.write("// Written by make_display_text_table.py from the Unicode Character Database\n")
    out.write(f"// {version[0]}.{version[1]}.{version[2]}; do not edit.\n")
    out.write("#pragma once\n\n#include <array>\n\nnamespace tervane::display_text {\n\n")
    out.write("struct CodePointRange {\n    char32_t first;\n    char32_t last;\n};\n\n")
    out.write(f"inline constexpr int kUnicodeMajor = {version[0]};\n")
    out.write(f"inline constexpr int kUnicodeMinor = {version[1]};\n\n")
    out.write("// Categories Cc, Cf, Zl and Zp, Default_Ignorable_Code_Point,\n")
    out.write("// Variation_Selector and the Hangul fillers, in order.\n")
    out.write("// clang-format off\n")
    out.write(f"inline constexpr std::array<CodePointRange, {len(table)}> kShownAsReplacement{{{{\n")
    for first, last in table:
        out.write(f"    {{0x{first:04X}, 0x{last:04X}}},\n")
    out.write("}};\n\n")
    out.write("// White_Space and the Braille blank, in order.\n")
    out.write(f"inline constexpr std::array<CodePointRange, {len(blanks)}> kBlank{{{{\n")
    for first, last in blanks:
        out.write(f"    {{0x{first:04X}, 0x{last:04X}}},\n")
    out.write("}};\n// clang-format on\n\n}  // namespace tervane::display_text\n")


if __name__ == "__main__":
    main()
