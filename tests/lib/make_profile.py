#!/usr/bin/env python3
"""Makes a sandbox profile in an existing folder and prints its environment as shell exports.

Usage: make_profile.py <folder> [--runtime VERSION] [--hive HKCU|HKLM]
"""
import argparse
import os
import shlex
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from blackbox import RUNTIME_VERSION, Profile  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--runtime", default=RUNTIME_VERSION)
    parser.add_argument("--hive", default="HKLM", choices=("HKCU", "HKLM"))
    options = parser.parse_args()
    profile = Profile(root=os.path.abspath(options.folder), runtime=options.runtime, hive=options.hive, inherit=False)
    for name, value in profile.variables().items():
        print(f"export {name}={shlex.quote(value)}")


if __name__ == "__main__":
    main()
