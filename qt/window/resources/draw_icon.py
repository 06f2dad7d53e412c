#!/usr/bin/env python3
"""Draws Tervane's icon, a small process table window, as 16-colour PNGs of
16, 32, 48, 64 and 128 pixels and as an SVG of the same design.

The design is 16 by 16 cells; each picture draws a cell as a square of
size / 16 pixels, so every size stays sharp.

docs/icons.png shows them side by side:
    rsvg-convert -w 256 -h 256 tervane.svg -o svg-256.png
    montage -background '#d4d0c8' -font DejaVu-Sans -pointsize 14 \\
      -label '16 px' tervane-16.png ... -label 'SVG, drawn at 256 px' svg-256.png \\
      -tile 6x1 -geometry '256x256>+8+8' -gravity center -depth 8 ../../docs/icons.png
"""
import struct
import sys
import zlib

# The classic 16-colour palette.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, SILVER, GREY, WHITE, TEAL, RED = 0, 4, 7, 8, 15, 6, 9


SIZES = (16, 32, 48, 64, 128)


def design(box):
    """Draws the icon through box(x0, y0, x1, y1, colour), in cells."""
    box(0, 1, 16, 15, BLACK)      # outline
    box(1, 2, 15, 14, WHITE)      # client area
    box(1, 2, 15, 4, NAVY)        # title bar
    box(1, 4, 15, 6, SILVER)      # header row
    for row in (7, 9, 11):        # table rows
        box(2, row, 6, row + 1, GREY)
        box(7, row, 14, row + 1, TEAL)
    box(1, 9, 15, 10, NAVY)       # the selected row
    box(12, 2, 14, 3, RED)        # close button


def draw(size):
    s = size // 16
    px = [[None] * size for _ in range(size)]  # None is transparent

    def box(x0, y0, x1, y1, colour):
        for y in range(y0 * s, y1 * s):
            for x in range(x0 * s, x1 * s):
                px[y][x] = colour

    design(box)
    return px


def svg():
    rects = []

    def box(x0, y0, x1, y1, colour):
        r, g, b = PALETTE[colour]
        rects.append(f'  <rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" '
                     f'fill="#{r:02x}{g:02x}{b:02x}"/>')

    design(box)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 16 16" '
            'shape-rendering="crispEdges">\n' + "\n".join(rects) + "\n</svg>\n")


def png(px):
    size = len(px)
    transparent = 16
    raw = bytearray()
    for row in px:
        raw.append(0)
        line = [transparent if c is None else c for c in row]
        raw.extend(line)  # 8-bit indices; 16 colours plus transparency
    palette = b"".join(struct.pack("BBB", *c) for c in PALETTE) + b"\0\0\0"
    alpha = b"\xff" * 16 + b"\0"

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", palette) + chunk(b"tRNS", alpha)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for size in SIZES:
        with open(f"{out}/tervane-{size}.png", "wb") as f:
            f.write(png(draw(size)))
    with open(f"{out}/tervane.svg", "w") as f:
        f.write(svg())
