#!/usr/bin/env python3
"""The setup program's children end with it: a close request or a kill -9 while a fake winget
hangs in an installation, and a close request while the plan waits on a hanging "--version"
probe, leave no process of the test's fake tools behind.

Usage: children_test.py <driver executable> <fake tool executable> [emulator…]
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from blackbox import Driver, Profile, Tally, wait_for, windows_text  # noqa: E402


class Sandbox(Profile):
    """A profile of its own with a folder of fake tools; `token` names it in every tool's path."""

    def __init__(self, fake_tool, wine):
        super().__init__(prefix="vantorin-children-", wine=wine, inherit=False, display=wine, tools=True,
                         path=None if wine else "{tools}",
                         extra={"NO_COLOR": "1", "VANTORIN_CLAUDE_BIN": ""} if wine else
                         {"NO_COLOR": "1", "LANG": "C.UTF-8"})
        self.fake_tool = fake_tool
        if wine:
            self.env["WINEPATH"] = self.text(self.tools)

    def add(self, name, script):
        file_name = name + ".exe" if self.wine else name
        shutil.copy(self.fake_tool, os.path.join(self.tools, file_name))
        with open(os.path.join(self.tools, name + ".fake"), "w") as f:
            f.write(script)

    def started(self, name):
        return os.path.exists(os.path.join(self.tools, name + ".pid"))

    def fake_processes(self):
        """The processes whose command line holds the sandbox's name: only its fake tools do."""
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    cmdline = f.read().decode("utf-8", "replace")
                with open(f"/proc/{entry}/stat") as f:
                    state = f.read().rsplit(")", 1)[1].split()[0]
            except OSError:
                continue
            if self.token in cmdline and state not in ("Z", "X"):
                found.append(int(entry))
        return found

    def cleanup(self):
        for pid in self.fake_processes():
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        self.close()


def main():
    driver_path, fake_tool = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    emulator = sys.argv[3:]
    wine = bool(emulator)
    command = emulator + [driver_path]
    slow = 90 if wine else 30
    tally = Tally()
    expect = tally.check

    def scenario(name, tool, call, end):
        sandbox = Sandbox(fake_tool, wine)
        try:
            sandbox.add(tool, "pid\nsleep 600000\n")
            driver = Driver(command, sandbox.env, sandbox.root)
            driver.collect()
            driver.send(call)
            running = wait_for(lambda: sandbox.started(tool) and sandbox.fake_processes(), slow, every=0.1)
            expect(f"{name}: the fake {tool} runs", running)
            if not running:
                driver.proc.kill()
                return
            end(driver)
            try:
                driver.proc.wait(timeout=slow)
            except subprocess.TimeoutExpired:
                expect(f"{name}: the setup program ends", False)
                driver.proc.kill()
            left = wait_for(lambda: not sandbox.fake_processes(), 15, every=0.1)
            expect(f"{name}: no fake tool is left", left, str(sandbox.fake_processes()))
        finally:
            sandbox.cleanup()

    install = {"id": 1, "cmd": "start_install", "args": {"opts": {
        "install_dir": None, "desktop_shortcut": False, "add_to_path": False, "kill_running": True,
        "install_node": False, "install_gh": False}}}

    def install_call():
        call = json.loads(json.dumps(install))
        call["args"]["opts"]["install_dir"] = sandbox_dir[0]
        return call

    def close(driver):
        driver.send({"window_event": "close_requested"})

    def kill_hard(driver):
        os.kill(driver.proc.pid, signal.SIGKILL)

    # The install folder only has to be one the installation accepts; the run never gets there.
    sandbox_dir = [None]
    for name, end in (("close during winget", close), ("kill -9 during winget", kill_hard)):
        folder = tempfile.mkdtemp(prefix="vantorin-children-dir-")
        vantorin = "\\Vantorin" if wine else "/Vantorin"
        sandbox_dir[0] = windows_text(folder, wine) + vantorin
        try:
            scenario(name, "winget", install_call(), end)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    scenario("close during the version probes", "git", {"id": 2, "cmd": "setup_plan"}, close)

    return tally.report()


if __name__ == "__main__":
    sys.exit(main())
