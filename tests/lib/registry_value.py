#!/usr/bin/env python3
"""Prints a REG_SZ value of the current user's hive in a stand-in registry file; fails when absent.

Usage: registry_value.py <registry file> <value name> [<key path>]   (the key: the app's uninstall entry)
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from blackbox import UNINSTALL_KEY, registry_text  # noqa: E402


def main():
    registry, name = sys.argv[1], sys.argv[2]
    key = sys.argv[3] if len(sys.argv) > 3 else UNINSTALL_KEY
    with open(registry, encoding="utf-8") as f:
        text = registry_text(json.load(f), key, name)
    if text is None:
        print(f"no value {name} in HKCU\\{key}", file=sys.stderr)
        return 1
    print(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
