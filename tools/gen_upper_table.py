#!/usr/bin/env python3
"""Writes the simple Unicode upper-case table (every code point whose one-to-one upper-case mapping
differs from it) as C++.

Python has no call for the simple mapping: it is the full upper-casing where that gives one code
point, else the title-casing where that gives one (the letters with a iota subscript, whose full
upper-casing splits the iota off), else none."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_lower_table import write_table  # noqa: E402


def simple_upper(c):
    for mapped in (c.upper(), c.title()):
        if len(mapped) == 1:
            return mapped
    return c


def upper_rows():
    rows = []
    for cp in range(0x80, 0x110000):
        if 0xD800 <= cp <= 0xDFFF:
            continue
        upper = simple_upper(chr(cp))
        if upper != chr(cp):
            rows.append("  {0x%X, 0x%X}," % (cp, ord(upper)))
    return rows


if __name__ == "__main__":
    write_table(sys.argv[1], "upper_table.hpp", "const UpperEntry upper_table[]", upper_rows())
