#!/usr/bin/env python3
"""Black-box check of vantorin-setup-driver's JSON-lines protocol.

Usage: protocol_test.py <driver executable> [emulator…]
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from blackbox import Profile, Raw, Tally, run_lines  # noqa: E402


def main():
    command = sys.argv[2:] + [sys.argv[1]]
    # Natively a profile of its own with a registered WebView2 runtime; under Wine the prefix's.
    profile = None if len(command) > 1 else Profile(prefix="vantorin-protocol-")
    try:
        return check_protocol(command, profile.env if profile else None)
    finally:
        if profile:
            profile.close()


def check_protocol(command, env):
    def run_driver(command, lines, timeout=60):
        code, out, _, _ = run_lines(command, lines, env, timeout)
        return code, out

    calls = [
        {"id": 1, "cmd": "get_mode"},
        {"id": 2, "cmd": "get_mode", "args": {"x": [1, 2]}},
        {"id": 3, "cmd": "GET_MODE", "args": {}},
        {"id": 4, "cmd": "start_instal", "args": {"opts": []}},
    ]
    code, out = run_driver(command, calls + [{"window_event": "close_requested"}])
    answers = {m["id"]: m for m in out if "id" in m}
    tally = Tally()
    expect = tally.expect

    expect("get_mode", answers.get(1), {"id": 1, "ok": "install"})
    expect("get_mode with arguments", answers.get(2), {"id": 2, "ok": "install"})
    expect("case differs", answers.get(3), {"id": 3, "err": "Command GET_MODE not found"})
    expect("unknown", answers.get(4), {"id": 4, "err": "Command start_instal not found"})
    expect("close destroys main", [m for m in out if "window" in m], [{"window": "destroy"}])
    expect("exit code", code, 0)

    # A line that is not a message gets a protocol error and the driver carries on.
    code, out = run_driver(command, ["not an object", {"id": 9, "cmd": "get_mode"},
                                     {"window_event": "close_requested"}])
    expect("protocol error", [m for m in out if "protocol_error" in m][:1] != [], True)
    expect("after a bad line", [m for m in out if m.get("id") == 9], [{"id": 9, "ok": "install"}])

    # Nesting deeper than the bound is refused where the line is read, however deep it goes; the
    # driver answers and carries on.
    deep = "[" * 100000 + "]" * 100000
    too_deep = "message nested deeper than 128 levels"
    code, out = run_driver(command, [
        Raw('{"id": 10, "cmd": "get_mode", "args": {"x": %s}}' % deep),
        Raw('{"window_event": %s}' % deep),
        Raw('{"id": 11, "cmd": "get_mode", "args": %s}' % ("[" * 127 + "]" * 127)),
        {"id": 12, "cmd": "get_mode"},
        {"window_event": "close_requested"}])
    expect("deep call", [m for m in out if m.get("id") == 10], [{"id": 10, "err": too_deep}])
    expect("deep line", [m for m in out if "protocol_error" in m], [{"protocol_error": too_deep}])
    expect("at the bound", [m for m in out if m.get("id") == 11], [{"id": 11, "ok": "install"}])
    expect("after deep lines", [m for m in out if m.get("id") == 12], [{"id": 12, "ok": "install"}])
    expect("exit code after deep lines", code, 0)

    # The page's shell operations go through the same routing as in the window hosts: checked
    # against the page's grant, then carried out; a close takes the program's close path.
    code, out = run_driver(command, [
        {"id": 20, "cmd": "shell:window|minimize"},
        {"id": 21, "cmd": "shell:window|set_title", "args": {"title": "x"}},
        {"id": 22, "cmd": "shell:window|close"}])
    answers = {m["id"]: m for m in out if "id" in m}
    expect("minimize answered", answers.get(20), {"id": 20, "ok": None})
    expect("not granted", "err" in answers.get(21, {}), True)
    expect("close answered", answers.get(22), {"id": 22, "ok": None})
    expect("window operations", [m for m in out if "window" in m], [{"window": "minimize"}, {"window": "destroy"}])
    expect("told before the close", [m.get("event") for m in out if "event" in m], ["app://closing"])
    expect("exit code after the page's close", code, 0)

    return tally.report()


if __name__ == "__main__":
    sys.exit(main())
