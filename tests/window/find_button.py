#!/usr/bin/env python3
"""Finds the page's primary button in a screenshot of the window.

Usage: find_button.py <screenshot> <x> <y> <width> <height> [RRGGBB]

Looks inside the window's rectangle for the largest area of the accent colour (or its hover
shade) that is at least twice as wide as it is high: the primary button, never a check box or
the logo. Prints "<centre x> <centre y> <left> <top> <right> <bottom>" in screen coordinates, or
nothing when the screen shows no such button.

With a colour, prints every area of exactly that colour (within a small tolerance) at least
24 x 16 pixels large, one a line in the same form, top to bottom and left to right: the boxes of
that background (a secondary button's, an error strip's).
"""
import subprocess
import sys

ACCENTS = [(0x7A, 0x9B, 0xFF), (0x94, 0xAF, 0xFF)]
TOLERANCE = 40 * 40 * 3


def read_ppm(data):
    # "P6\n<w> <h>\n<max>\n" then the pixels; ImageMagick writes no comments.
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    assert fields[0] == b"P6" and fields[3] == b"255", "unexpected image format"
    return int(fields[1]), int(fields[2]), data[pos + 1:]


def is_accent(r, g, b):
    return any((r - ar) ** 2 + (g - ag) ** 2 + (b - ab) ** 2 <= TOLERANCE for ar, ag, ab in ACCENTS)


def areas(mask, width, height):
    """Every connected area of the mask: (pixel count, left, top, right, bottom)."""
    found = []
    for start in range(width * height):
        if not mask[start]:
            continue
        mask[start] = 0
        stack, count = [start], 0
        left, top, right, bottom = width, height, -1, -1
        while stack:
            i = stack.pop()
            count += 1
            px, py = i % width, i // width
            left, right, top, bottom = min(left, px), max(right, px), min(top, py), max(bottom, py)
            for j in (i - 1 if px else -1, i + 1 if px + 1 < width else -1, i - width, i + width):
                if 0 <= j < width * height and mask[j]:
                    mask[j] = 0
                    stack.append(j)
        found.append((count, left, top, right, bottom))
    return found


def main():
    shot, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
    ppm = subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "ppm:-"],
                         check=True, stdout=subprocess.PIPE).stdout
    width, height, pixels = read_ppm(ppm)
    mask = bytearray(width * height)
    if len(sys.argv) > 6:
        want = tuple(int(sys.argv[6][k:k + 2], 16) for k in (0, 2, 4))
        for i in range(width * height):
            mask[i] = all(abs(pixels[3 * i + k] - want[k]) <= 3 for k in range(3))
        boxes = [a for a in areas(mask, width, height) if a[3] - a[1] >= 23 and a[4] - a[2] >= 15]
        for _, left, top, right, bottom in sorted(boxes, key=lambda a: (a[2], a[1])):
            print((left + right) // 2 + x, (top + bottom) // 2 + y, left + x, top + y, right + x, bottom + y)
        return
    for i in range(width * height):
        r, g, b = pixels[3 * i], pixels[3 * i + 1], pixels[3 * i + 2]
        mask[i] = is_accent(r, g, b)

    best = None
    for count, left, top, right, bottom in areas(mask, width, height):
        bw, bh = right - left + 1, bottom - top + 1
        if bw >= 2 * bh and bh >= 20 and (best is None or count > best[0]):
            best = (count, left, top, right, bottom)
    if best:
        _, left, top, right, bottom = best
        print((left + right) // 2 + x, (top + bottom) // 2 + y, left + x, top + y, right + x, bottom + y)


if __name__ == "__main__":
    main()
