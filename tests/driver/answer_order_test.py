#!/usr/bin/env python3
"""The answer of an asynchronous command comes before any event of the task it started.

Usage: answer_order_test.py <driver executable> [runs]

Each asynchronous command is called <runs> times (200 by default) in one driver process, one call
at a time: between a call and its answer the driver may write nothing but the command's own
dialog line (pick_install_dir). start_install and start_uninstall each start a task whose first
event follows at once; every run waits for that task's end before the next call (and calls again while the task
lets go of the busy flag). The profile is a
sandbox of its own with fake tools that are found at once. Linux build only.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from blackbox import Driver, Profile, Tally  # noqa: E402

DRIVER = sys.argv[1]
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 200
TOOLS = {"git": "git version 2.45.1", "claude": "1.0.51 (Claude Code)", "node": "v20.11.1",
         "gh": "gh version 2.52.0 (2024-06-24)"}
BUSY = ("instalação já em andamento", "remoção já em andamento")


def sandbox():
    profile = Profile(prefix="vantorin-answer-order-", tools=True, path="{tools}:/usr/bin:/bin",
                      extra={"NO_COLOR": "1"})
    for tool, version in TOOLS.items():
        profile.add_tool(tool, f"#!/bin/sh\necho '{version}'\n")
    return profile


def start(driver, cmd, args):
    """A start command, called again while the task before it is still ending: the task
    sends its last event a moment before it lets the next one in."""
    while True:
        answer, before = driver.call(cmd, args)
        if answer.get("err") not in BUSY:
            return answer, before
        if before:
            return answer, before
        time.sleep(0.002)


def until_run_ends(driver):
    while True:
        message = driver.line()
        if message.get("event") in ("setup://done", "setup://error"):
            return message


def runs(driver, cmd, args, on_dialog, failures, counts, before_each=None):
    """RUNS calls of `cmd`; a start command's task is followed to its successful end."""
    starts = cmd.startswith("start_")
    for run in range(RUNS):
        if before_each:
            before_each()
        answer, before = start(driver, cmd, args) if starts else driver.call(cmd, args, on_dialog)
        written = [m for m in before if "dialog" not in m]
        if written:
            failures.append(f"{cmd} run {run}: written before the answer: {written[:2]}")
            return
        if starts:
            if "err" in answer:
                failures.append(f"{cmd} run {run}: refused: {answer['err']}")
                return
            ended = until_run_ends(driver)
            if ended["event"] != "setup://done":
                failures.append(f"{cmd} run {run}: the task failed: {ended}")
                return
        counts[cmd] = counts.get(cmd, 0) + 1


def main():
    tally = Tally()
    failures = tally.failures
    counts = {}
    profile = sandbox()
    env = profile.env
    try:
        folder = os.path.join(profile.local_app_data, "Programs", "Vantorin")
        install = {"install_dir": folder, "desktop_shortcut": False, "add_to_path": False,
                   "kill_running": False, "install_node": False, "install_gh": False}
        # A download that is refused before it starts (not https), so the call ends at once.
        apply = {"version": "9.9.9", "url": "http://example.invalid/setup.exe", "sha256": "00" * 32}

        driver = Driver([DRIVER], env)
        cases = [
            (driver, "setup_plan", {}, None),
            (driver, "self_update_check", {}, None),
            (driver, "self_update_apply", apply, None),
            (driver, "pick_install_dir", {}, lambda: driver.send({"dialog_result": None})),
            (driver, "start_install", {"opts": install}, None),
        ]
        for peer, cmd, args, on_dialog in cases:
            runs(peer, cmd, args, on_dialog, failures, counts)
        driver.close_window()

        # The removal of the installation made above, put back before every run.
        def put_back():
            os.makedirs(folder, exist_ok=True)
            for name in ("vantorin.exe", "uninstall.exe"):
                with open(os.path.join(folder, name), "w") as f:
                    f.write("app")

        removal = Driver([DRIVER, "--uninstall", "--origin", folder], env)
        runs(removal, "start_uninstall", {"opts": {"remove_user_data": False}}, None, failures, counts, put_back)
        removal.close_window()
    finally:
        profile.close()

    return tally.report("answered first: " + ", ".join(f"{cmd} {n}/{RUNS}" for cmd, n in counts.items()))


if __name__ == "__main__":
    sys.exit(main())
