#!/usr/bin/env python3
"""Writes tervane.ico, the 16 and 32 px 16-colour pictures drawn by
qt/window/resources/draw_icon.py, as the Windows icon MAINICON."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app", "resources"))
from draw_icon import PALETTE, draw  # noqa: E402


def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def image(size):
    px = draw(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    colours = b""
    mask = b""
    for row in reversed(px):  # bottom-up
        line = [0 if c is None else c for c in row]
        colours += padded(bytes((line[i] << 4) | line[i + 1] for i in range(0, size, 2)))
        bits = [1 if c is None else 0 for c in row]
        mask += padded(bytes(sum(bits[i + j] << (7 - j) for j in range(8)) for i in range(0, size, 8)))
    return header + palette + colours + mask


def icon(sizes):
    images = [image(size) for size in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


if __name__ == "__main__":
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "tervane.ico")
    with open(target, "wb") as f:
        f.write(icon((16, 32)))
