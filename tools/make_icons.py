#!/usr/bin/env python3
"""Draws the program's icon and writes icons/icon.png (256 x 256, RGBA) and icons/icon.ico (one
256 x 256 image of 16 colours): a pure blue square with a thin black border and a white bold
sans-serif "V". Needs ImageMagick's convert; run it again only to change the picture.

  tools/make_icons.py [icons folder]
"""
import os
import struct
import subprocess
import sys
import tempfile

SIZE = 256
BORDER = 4


def render_png(path):
    subprocess.run([
        "convert", "-size", f"{SIZE}x{SIZE}", "xc:#000000",
        "-fill", "#0000FF", "-draw", f"rectangle {BORDER},{BORDER} {SIZE - 1 - BORDER},{SIZE - 1 - BORDER}",
        "-font", "DejaVu-Sans-Bold", "-pointsize", "200", "-fill", "#FFFFFF",
        "-gravity", "center", "-annotate", "+0+6", "V",
        "-alpha", "on", "-define", "png:color-type=6", "PNG32:" + path,
    ], check=True)


def sixteen_colour_pixels(png):
    """The picture reduced to at most 16 colours, as RGB bytes rows from the top."""
    with tempfile.TemporaryDirectory() as folder:
        raw = os.path.join(folder, "icon.rgb")
        subprocess.run(["convert", png, "-alpha", "off", "+dither", "-colors", "16",
                        "-depth", "8", "rgb:" + raw], check=True)
        with open(raw, "rb") as handle:
            data = handle.read()
    if len(data) != SIZE * SIZE * 3:
        raise SystemExit("unexpected pixel data from convert")
    return [data[i:i + 3] for i in range(0, len(data), 3)]


def write_ico(pixels, path):
    palette = sorted(set(pixels))
    if len(palette) > 16:
        raise SystemExit(f"{len(palette)} colours after reduction")
    palette += [b"\0\0\0"] * (16 - len(palette))
    index = {colour: i for i, colour in enumerate(palette)}
    # A 4-bit DIB: rows bottom-up, two pixels a byte; then the AND mask (all opaque), 1 bit a pixel.
    xor = bytearray()
    for row in range(SIZE - 1, -1, -1):
        line = pixels[row * SIZE:(row + 1) * SIZE]
        for x in range(0, SIZE, 2):
            xor.append(index[line[x]] << 4 | index[line[x + 1]])
    mask = bytes(SIZE * SIZE // 8)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    colours = b"".join(bytes((c[2], c[1], c[0], 0)) for c in palette)
    image = header + colours + bytes(xor) + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", 0, 0, 16, 0, 1, 4, len(image), 6 + 16)
    with open(path, "wb") as handle:
        handle.write(directory + entry + image)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "icons")
    os.makedirs(folder, exist_ok=True)
    png = os.path.join(folder, "icon.png")
    render_png(png)
    write_ico(sixteen_colour_pixels(png), os.path.join(folder, "icon.ico"))


if __name__ == "__main__":
    main()
