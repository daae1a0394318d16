#!/usr/bin/env python3
"""Writes N MiB of deterministic data that compresses about as an executable does: 4 KiB blocks of
random bytes, of code-like bytes from a 16-byte alphabet, of repeated text, and of zeros.

    make_bench_data.py MIB OUT
"""
import random
import sys

BLOCK = 4096
TEXT = b"GetProcAddress LoadLibraryW CreateFileW vantorin::install step payload ok "
CODE = bytes([0x48, 0x89, 0x8B, 0xE8, 0xC3, 0x55, 0x5D, 0x0F,
              0x85, 0x84, 0x24, 0x44, 0x4C, 0x83, 0xEC, 0x00])


def main() -> int:
    mib, out = int(sys.argv[1]), sys.argv[2]
    rng = random.Random(0x9E3779B97F4A7C15)
    to_code = bytes(CODE[b % len(CODE)] for b in range(256))
    text = TEXT * (BLOCK // len(TEXT) + 2)
    zeros = bytes(BLOCK)
    with open(out, "wb") as f:
        for pos in range(0, mib << 20, BLOCK):
            kind = rng.randrange(10)
            if kind < 3:
                f.write(rng.randbytes(BLOCK))
            elif kind < 7:
                f.write(rng.randbytes(BLOCK).translate(to_code))
            elif kind < 9:
                start = pos % len(TEXT)
                f.write(text[start:start + BLOCK])
            else:
                f.write(zeros)
    return 0


if __name__ == "__main__":
    sys.exit(main())
