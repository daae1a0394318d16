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
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

DRIVER = sys.argv[1]
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 200
CLIENT_KEY = r"SOFTWARE\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
TOOLS = {"git": "git version 2.45.1", "claude": "1.0.51 (Claude Code)", "node": "v20.11.1",
         "gh": "gh version 2.52.0 (2024-06-24)"}
BUSY = ("instalação já em andamento", "remoção já em andamento")


def sandbox(root):
    home = os.path.join(root, "home")
    tools = os.path.join(root, "tools")
    for d in (os.path.join(home, "AppData", "Local"), os.path.join(home, "AppData", "Roaming"),
              os.path.join(root, "tmp"), tools):
        os.makedirs(d)
    for tool, version in TOOLS.items():
        path = os.path.join(tools, tool)
        with open(path, "w") as f:
            f.write(f"#!/bin/sh\necho '{version}'\n")
        os.chmod(path, 0o755)
    registry = os.path.join(root, "registry.json")
    runtime = ("120.0.2210.91" + "\0").encode("utf-16-le").hex()
    with open(registry, "w") as f:
        json.dump({"HKCU": {"Environment": {}}, "HKLM": {CLIENT_KEY: {"pv": {"type": 1, "data": runtime}}}}, f)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR")}
    env.update(HOME=home, USERPROFILE=home, TMPDIR=os.path.join(root, "tmp"), VANTORIN_REGISTRY_FILE=registry,
               LOCALAPPDATA=os.path.join(home, "AppData", "Local"),
               APPDATA=os.path.join(home, "AppData", "Roaming"), PATH=f"{tools}:/usr/bin:/bin", NO_COLOR="1")
    return env


class Driver:
    def __init__(self, env, args=()):
        self.proc = subprocess.Popen([DRIVER, *args], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, env=env)
        self.out = self.proc.stdout  # buffered: readline on a raw pipe reads a byte per system call
        self.next_id = 0

    def send(self, message):
        self.proc.stdin.write((json.dumps(message) + "\n").encode())
        self.proc.stdin.flush()

    def line(self):
        raw = self.out.readline()
        if not raw:
            raise RuntimeError(f"the driver ended (exit code {self.proc.wait()})")
        return json.loads(raw)

    def start(self, cmd, args):
        """A start command, called again while the task before it is still ending: the task
        sends its last event a moment before it lets the next one in."""
        while True:
            answer, before = self.call(cmd, args)
            if answer.get("err") not in BUSY:
                return answer, before
            if before:
                return answer, before
            time.sleep(0.002)

    def call(self, cmd, args, on_dialog=None):
        """Sends one call; gives its answer and what the driver wrote before it."""
        self.next_id += 1
        self.send({"id": self.next_id, "cmd": cmd, "args": args})
        before = []
        while True:
            message = self.line()
            if message.get("id") == self.next_id:
                return message, before
            before.append(message)
            if "dialog" in message and on_dialog:
                on_dialog()

    def until_run_ends(self):
        while True:
            message = self.line()
            if message.get("event") in ("setup://done", "setup://error"):
                return message

    def close(self):
        self.send({"window_event": "close_requested"})
        return self.proc.wait(timeout=30)


def runs(driver, cmd, args, on_dialog, failures, counts, before_each=None):
    """RUNS calls of `cmd`; a start command's task is followed to its successful end."""
    starts = cmd.startswith("start_")
    for run in range(RUNS):
        if before_each:
            before_each()
        answer, before = driver.start(cmd, args) if starts else driver.call(cmd, args, on_dialog)
        written = [m for m in before if "dialog" not in m]
        if written:
            failures.append(f"{cmd} run {run}: written before the answer: {written[:2]}")
            return
        if starts:
            if "err" in answer:
                failures.append(f"{cmd} run {run}: refused: {answer['err']}")
                return
            ended = driver.until_run_ends()
            if ended["event"] != "setup://done":
                failures.append(f"{cmd} run {run}: the task failed: {ended}")
                return
        counts[cmd] = counts.get(cmd, 0) + 1


def main():
    failures = []
    counts = {}
    root = tempfile.mkdtemp(prefix="vantorin-answer-order-")
    try:
        env = sandbox(root)
        folder = os.path.join(root, "home", "AppData", "Local", "Programs", "Vantorin")
        install = {"install_dir": folder, "desktop_shortcut": False, "add_to_path": False,
                   "kill_running": False, "install_node": False, "install_gh": False}
        # A download that is refused before it starts (not https), so the call ends at once.
        apply = {"version": "9.9.9", "url": "http://example.invalid/setup.exe", "sha256": "00" * 32}

        driver = Driver(env)
        cases = [
            (driver, "setup_plan", {}, None),
            (driver, "self_update_check", {}, None),
            (driver, "self_update_apply", apply, None),
            (driver, "pick_install_dir", {}, lambda: driver.send({"dialog_result": None})),
            (driver, "start_install", {"opts": install}, None),
        ]
        for peer, cmd, args, on_dialog in cases:
            runs(peer, cmd, args, on_dialog, failures, counts)
        driver.close()

        # The removal of the installation made above, put back before every run.
        def put_back():
            os.makedirs(folder, exist_ok=True)
            for name in ("vantorin.exe", "uninstall.exe"):
                with open(os.path.join(folder, name), "w") as f:
                    f.write("app")

        removal = Driver(env, ["--uninstall", "--origin", folder])
        runs(removal, "start_uninstall", {"opts": {"remove_user_data": False}}, None, failures, counts, put_back)
        removal.close()
    finally:
        shutil.rmtree(root, ignore_errors=True)

    for f in failures:
        print("FAIL", f)
    print("answered first: " + ", ".join(f"{cmd} {n}/{RUNS}" for cmd, n in counts.items()))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
