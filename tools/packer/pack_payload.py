#!/usr/bin/env python3
"""Writes a Vantorin payload container.

  pack_payload.py --exe vantorin.exe --version 1.4.0 --out payload.vtpk
  pack_payload.py --placeholder --out payload.vtpk

Layout (little-endian): "VTPK", format version 1 (u16), flags (u8; bit 0 = no application),
version length L (u8), version (L bytes of UTF-8), size (u64), CRC-32 (u32, zlib), then the
executable as zstd frames with content checksums. The body is compressed by the `zstd` command
(one thread, so the output is the same on every run) without long-distance matching, so its window
stays within what the decoder accepts by default.
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

MAGIC = b"VTPK"
FORMAT_VERSION = 1
FLAG_PLACEHOLDER = 0x01
CHUNK = 1 << 20


def header(version: bytes, size: int, crc: int, flags: int) -> bytes:
    return MAGIC + struct.pack("<HBB", FORMAT_VERSION, flags, len(version)) + version + struct.pack(
        "<QI", size, crc)


def size_and_crc(path: str) -> tuple[int, int]:
    size, crc = 0, 0
    with open(path, "rb") as f:
        while chunk := f.read(CHUNK):
            size += len(chunk)
            crc = zlib.crc32(chunk, crc)
    return size, crc & 0xFFFFFFFF


def compress(exe: str, out, level: int, threads: int) -> None:
    zstd = shutil.which("zstd")
    if zstd is None:
        sys.exit("pack_payload: the `zstd` command is needed (Debian: apt-get install zstd)")
    out.flush()
    with open(exe, "rb") as source:
        subprocess.run([zstd, f"-{level}", f"-T{threads}", "--check", "--no-progress", "-q", "-c"],
                       stdin=source, stdout=out, check=True)


def main() -> int:
    parser = argparse.ArgumentParser(description="Writes a Vantorin payload container.")
    parser.add_argument("--exe", help="the application executable to pack")
    parser.add_argument("--version", help="the application's version text (at most 255 bytes)")
    parser.add_argument("--placeholder", action="store_true",
                        help="write the container of a build without the application")
    parser.add_argument("--level", type=int, default=19, choices=range(1, 20), metavar="1..19",
                        help="zstd compression level (default 19)")
    parser.add_argument("--threads", type=int, default=1, metavar="N",
                        help="compression threads (default 1; 0: one per core). The frame's "
                             "level and window are the same; only packing is faster")
    parser.add_argument("--out", required=True, help="the container file to write")
    args = parser.parse_args()

    if args.placeholder == bool(args.exe):
        parser.error("give either --exe with --version, or --placeholder")
    version = (args.version or "").encode("utf-8")
    if args.exe and not version:
        parser.error("--exe needs --version")
    if len(version) > 255:
        parser.error(f"the version text has {len(version)} bytes; at most 255 fit")

    out_dir = os.path.dirname(os.path.abspath(args.out))
    os.makedirs(out_dir, exist_ok=True)
    # Written beside the target and renamed over it, so a failed run never leaves half a container.
    fd, temp = tempfile.mkstemp(dir=out_dir, prefix=".pack-", suffix=".tmp")
    try:
        os.chmod(temp, 0o644)
        with os.fdopen(fd, "wb") as out:
            if args.placeholder:
                out.write(header(version, 0, 0, FLAG_PLACEHOLDER))
            else:
                size, crc = size_and_crc(args.exe)
                out.write(header(version, size, crc, 0))
                compress(args.exe, out, args.level, args.threads)
        os.replace(temp, args.out)
    except BaseException:
        os.unlink(temp)
        raise
    return 0


if __name__ == "__main__":
    sys.exit(main())
