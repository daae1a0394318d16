#!/usr/bin/env python3
"""Black-box checks of the setup program's start-up, run modes and exits, on the driver.

Usage: startup_test.py <driver executable> [emulator…]

Natively every run gets a sandbox profile of its own (HOME, USERPROFILE, TMPDIR, the stand-in
registry file, no XDG_RUNTIME_DIR). Under Wine the prefix's registry is seeded with a WebView2
version for the duration of the test and the runs share the prefix.

A file of an installation resists deletion natively by being made immutable (root only: those
checks are skipped without that right), under Wine by the tests' stand-in process, which
VANTORIN_TEST_PROCESS names, holding it open without delete sharing.

Under Wine the message boxes need a display: with VANTORIN_BOX_READER naming the tests' reader of
message boxes (and a display whose Wine server shows the programs' windows, as
tests/webview2/run.sh has), only the checks that show boxes run, each box read back inside Wine
and dismissed with xdotool.
"""
import fcntl
import glob
import json
import os
import shutil
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from blackbox import RUNTIME_VERSION, UNINSTALL_KEY, WEBVIEW2_KEY, Profile, Tally, reg_sz, run_lines  # noqa: E402
from blackbox import wait_for, windows_text  # noqa: E402

DRIVER = sys.argv[1]
EMULATOR = sys.argv[2:]
# The tests' stand-in process, which holds a file open under Wine.
TEST_PROCESS = os.environ.get("VANTORIN_TEST_PROCESS")
WINE = bool(EMULATOR)
BOX_READER = os.environ.get("VANTORIN_BOX_READER") if WINE else None
CAPTION = "Vantorin Setup"
NOTICE = "ainda não está neste computador"
ALREADY_OPEN = "O instalador do Vantorin já está aberto."
NO_RUNTIME = "Não consegui instalar o Microsoft WebView2 automaticamente."

tally = Tally()
failures = tally.failures
expect = tally.expect


class Sandbox(Profile):
    """A profile folder with the stand-in registry; `runtime` seeds the WebView2 version."""

    def __init__(self, runtime=True):
        super().__init__(prefix="vantorin-startup-", wine=WINE, environment=False, seed=runtime,
                         display=bool(BOX_READER))


def start(sandbox, program, args=()):
    return subprocess.Popen(EMULATOR + [program] + list(args), stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=sandbox.env)


def run(sandbox, program, args=(), lines=(), timeout=60):
    """Runs to its end; gives (exit code, protocol messages, standard error, seconds)."""
    return run_lines(EMULATOR + [program] + list(args), lines, sandbox.env, timeout)


def program_copy(folder, name):
    os.makedirs(folder, exist_ok=True)
    copy = os.path.join(folder, name)
    shutil.copy2(DRIVER, copy)
    return copy


def as_argument(path):
    """A path as the program sees it: under Wine the host's files are on drive Z:."""
    return windows_text(path, WINE)


def read_box(seconds=30):
    """The message box "Vantorin Setup" read inside Wine while it shows, then dismissed with the
    keyboard: {caption, text, icon}, or None when none showed in time."""
    done = subprocess.run(EMULATOR + [BOX_READER, CAPTION, str(seconds * 1000)], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, timeout=seconds + 30)
    if done.returncode != 0:
        return None
    box = json.loads(done.stdout.decode("utf-8"))
    statics = [c for c in box["controls"] if c["class"].lower() == "static"]
    shown = {"caption": box["caption"], "text": "\n".join(c["text"] for c in statics if not c.get("icon")),
             "icon": any(c.get("icon") for c in statics)}
    # A key pressed the moment the box maps can be lost: pressed again until the box goes.

    def showing():
        return xdotool("search", "--onlyvisible", "--name", f"^{CAPTION}$")
    wait_for(showing, 20)
    for _ in range(10):
        windows = showing()
        if not windows:
            break
        xdotool("windowactivate", "--sync", windows[0], "key", "Return")
        wait_for(lambda: not showing(), 2)
    return shown


def xdotool(*args):
    done = subprocess.run(["xdotool", *args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return done.stdout.decode().split()


CLOSE = {"window_event": "close_requested"}
GET_MODE = {"id": 1, "cmd": "get_mode"}
GET_PLAN = {"id": 2, "cmd": "setup_plan"}


def plan_of(sandbox, program, args):
    """The answer to setup_plan (it runs the tool lookups: the window is closed only after it)."""
    proc = start(sandbox, program, args)
    proc.stdin.write((json.dumps(GET_PLAN) + "\n").encode())
    proc.stdin.flush()
    answer = None
    for line in proc.stdout:
        message = json.loads(line)
        if message.get("id") == 2:
            answer = message
            break
    proc.stdin.write((json.dumps(CLOSE) + "\n").encode())
    proc.stdin.flush()
    proc.communicate(timeout=30)
    return answer


def check_modes():
    box = Sandbox()
    try:
        cases = [
            ("no arguments", DRIVER, [], "install"),
            ("--uninstall", DRIVER, ["--uninstall"], "uninstall"),
            ("--silent in install mode opens the window", DRIVER, ["--silent"], "install"),
            ("--origin in install mode", DRIVER, ["--origin", box.home], "install"),
            ("--Uninstall is not the flag", DRIVER, ["--Uninstall"], "install"),
            ("UNINSTALL.EXE", program_copy(os.path.join(box.home, "a"), "UNINSTALL.EXE"), [], "uninstall"),
            ("uninstall.foo.exe", program_copy(os.path.join(box.home, "b"), "uninstall.foo.exe"), [], "install"),
        ]
        for what, program, args, mode in cases:
            code, out, err, _ = run(box, program, args, [GET_MODE, CLOSE])
            expect(f"mode, {what}", [m.get("ok") for m in out if m.get("id") == 1], [mode])
            expect(f"exit, {what}", code, 0)
        # "--origin" in install mode is no folder to remove: the plan has none.
        plan = plan_of(box, DRIVER, ["--origin", as_argument(box.home)])
        expect("--origin in install mode: plan origin", (plan or {}).get("ok", {}).get("origin", "missing"), None)
        plan = plan_of(box, DRIVER, ["--uninstall", "--origin", as_argument(box.home)])
        expect("--origin in uninstall mode: plan origin",
               (plan or {}).get("ok", {}).get("origin"), as_argument(box.home))
    finally:
        box.close()


def check_silent_removal():
    box = Sandbox()
    try:
        code, out, err, _ = run(box, DRIVER, ["--uninstall", "--silent"])
        expect("silent removal of nothing: exit", code, 0)
        expect("silent removal of nothing: nothing shown", out, [])
        target = os.path.join(box.home, "Vantorin")
        os.makedirs(target)
        with open(os.path.join(target, "vantorin.exe"), "w") as f:
            f.write("app")
        code, out, err, _ = run(box, DRIVER, ["--uninstall", "--silent", "--origin", as_argument(target)])
        expect("silent removal with a folder: exit", code, 0)
        expect("silent removal with a folder: nothing shown", out, [])
        expect("silent removal with a folder: removed", os.path.exists(os.path.join(target, "vantorin.exe")), False)

        # A folder that is not an installation is refused before anything is touched: a line on
        # standard error, exit code 2, and what the folders held is still there.
        install = os.path.join(box.home, "Vantorin")
        os.makedirs(install)
        with open(os.path.join(install, "vantorin.exe"), "w") as f:
            f.write("app")
        documents = os.path.join(box.home, "Documentos")
        os.makedirs(documents)
        thesis = os.path.join(documents, "tese.docx")
        with open(thesis, "w") as f:
            f.write("precious")
        for what, origin in [("empty --origin", ""), ("a user folder", as_argument(documents)),
                             ("a file", as_argument(thesis)), ("the profile", as_argument(box.home)),
                             ("a relative folder", "Vantorin")]:
            code, out, err, _ = run(box, DRIVER, ["--uninstall", "--silent", "--origin", origin])
            expect(f"silent removal of {what}: exit", code, 2)
            expect(f"silent removal of {what}: nothing shown", out, [])
            expect(f"silent removal of {what}: says why",
                   "remoção recusada" in err and "nada foi removido" in err, True)
            expect(f"silent removal of {what}: the thesis survives", os.path.exists(thesis), True)
            expect(f"silent removal of {what}: the installation survives",
                   os.path.exists(os.path.join(install, "vantorin.exe")), True)

        # A setup program run from the temporary folder itself leaves that folder alone at exit
        # (natively: the sandbox's TMPDIR is the program's temporary folder).
        if not WINE:
            neighbour = os.path.join(box.temp, "someone-elses.txt")
            with open(neighbour, "w") as f:
                f.write("keep")
            copy = program_copy(box.temp, "uninstall.exe")
            code, out, err, _ = run(box, copy, ["--silent", "--origin", install])
            expect("silent removal from the temporary folder: exit", code, 0)
            expect("silent removal from the temporary folder: removed", os.path.exists(install), False)
            time.sleep(4)  # the scheduled removal would have run by now
            expect("silent removal from the temporary folder: its neighbour survives", os.path.exists(neighbour), True)
            expect("silent removal from the temporary folder: the program survives", os.path.exists(copy), True)
    finally:
        box.close()


def check_staging():
    box = Sandbox()
    try:
        install = os.path.join(box.home, "AppData", "Local", "Programs", "Vantorin")
        uninstaller = program_copy(install, "uninstall.exe")
        with open(os.path.join(install, "vantorin.exe"), "w") as f:
            f.write("app")
        temp = temp_folder_of(box)
        # The staged copy may be done with its folder soon after: looked for while it runs. Under
        # Wine the temporary folder is the prefix's, shared with earlier runs: only new folders count.

        def staging_folders():
            return set(glob.glob(os.path.join(temp, "vantorin-uninstall-*"))) - earlier
        earlier = set()
        earlier = staging_folders()
        staged = set()
        proc = start(box, uninstaller, ["--silent"])
        proc.stdin.close()
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and (proc.poll() is None or not staged):
            staged.update(staging_folders())
            time.sleep(0.02)
        proc.wait(timeout=60)
        code, out = proc.returncode, proc.stdout.read().decode().split()
        expect("staging: first process exit", code, 0)
        expect("staging: first process shows nothing", out, [])
        expect("staging: one staging folder", len(staged), 1)
        # The staged copy removes the installation, then its own folder a moment after it ended.
        expect("staging: installation removed",
               wait_for(lambda: not os.path.exists(os.path.join(install, "vantorin.exe")), 30), True)
        expect("staging: staging folder removed",
               wait_for(lambda: not staging_folders(), 30), True)
    finally:
        box.close()


def check_finish_and_close():
    box = Sandbox()
    try:
        began = time.monotonic()
        proc = start(box, DRIVER)
        proc.stdin.write((json.dumps({"id": 1, "cmd": "finish", "args": {"launch": False}}) + "\n").encode())
        proc.stdin.flush()
        out, _ = proc.communicate(timeout=30)
        messages = [json.loads(line) for line in out.decode().splitlines() if line.strip()]
        expect("finish: exit", proc.returncode, 0)
        expect("finish: answer and closing", [m for m in messages if "id" in m or "event" in m],
               [{"event": "app://closing", "payload": None}, {"id": 1, "ok": None}])
        expect("finish: not before the delay", time.monotonic() - began >= 0.21, True)

        # A staged copy that finishes removes its own folder (natively: the sandbox's TMPDIR is
        # the program's temporary folder).
        if not WINE:
            staged = os.path.join(box.temp, "vantorin-uninstall-999")
            copy = program_copy(staged, "uninstall.exe")
            code, out, _, _ = run(box, copy, ["--origin", os.path.join(box.home, "none")],
                                  [{"id": 1, "cmd": "finish", "args": {"launch": True}}])
            expect("finish in a removal: exit", code, 0)
            expect("finish in a removal: closing",
                   [m for m in out if "event" in m], [{"event": "app://closing", "payload": None}])
            expect("finish in a removal: staged folder removed", wait_for(lambda: not os.path.exists(staged), 30), True)

        # Two close requests 50 ms apart: one closing event, one destruction.
        proc = start(box, DRIVER)
        for _ in range(2):
            proc.stdin.write((json.dumps(CLOSE) + "\n").encode())
            proc.stdin.flush()
            time.sleep(0.05)
        out, _ = proc.communicate(timeout=30)
        messages = [json.loads(line) for line in out.decode().splitlines() if line.strip()]
        expect("two closes: exit", proc.returncode, 0)
        expect("two closes: one closing, one destroy", [m for m in messages if "event" in m or "window" in m],
               [{"event": "app://closing", "payload": None}, {"window": "destroy"}])
    finally:
        box.close()


def check_second_instance():
    box = Sandbox()
    try:
        first = start(box, DRIVER)
        # The first holds the guard once it answers.
        first.stdin.write((json.dumps(GET_MODE) + "\n").encode())
        first.stdin.flush()
        first.stdout.readline()
        if BOX_READER:
            began = time.monotonic()
            second = start(box, DRIVER)
            second.stdin.close()
            shown = read_box()
            seconds = time.monotonic() - began
            if not shown:
                second.kill()
            second.wait(timeout=60)
            out = second.stdout.read().decode()
            code, out = second.returncode, [line for line in out.splitlines() if line.strip()]
            expect("second instance: the box", shown and (shown["caption"], shown["text"], shown["icon"]),
                   (CAPTION, ALREADY_OPEN, True))
        else:
            code, out, err, seconds = run(box, DRIVER, [], [GET_MODE, CLOSE])
            expect("second instance: message", ALREADY_OPEN in err, True)
        expect("second instance: exit", code, 0)
        expect("second instance: no window", out, [])
        expect("second instance: waited about 5 s", 4.5 <= seconds < 20, True)
        # A silent removal does not wait for the guard.
        code, out, err, seconds = run(box, DRIVER, ["--uninstall", "--silent"])
        expect("silent removal beside a window: exit", code, 0)
        expect("silent removal beside a window: at once", seconds < 4.5, True)
        first.stdin.write((json.dumps(CLOSE) + "\n").encode())
        first.stdin.flush()
        first.communicate(timeout=30)
        expect("first instance: exit", first.returncode, 0)
    finally:
        box.close()


def check_missing_runtime_boxes():
    """Under Wine, which has no PowerShell to download with: the notice box, then the failure box;
    a silent run shows only the failure box. Both end with code 1 and no window."""
    box = Sandbox(runtime=False)
    try:
        for args, boxes in [([], [NOTICE, NO_RUNTIME]), (["--silent"], [NO_RUNTIME])]:
            what = " ".join(args) or "no arguments"
            proc = start(box, DRIVER, args)
            proc.stdin.close()
            shown = [read_box() for _ in boxes]
            if not all(shown):
                proc.kill()
            proc.wait(timeout=120)
            out = proc.stdout.read()
            expect(f"no runtime ({what}): the boxes", [bool(b) and b["caption"] == CAPTION and want in b["text"]
                                                       for b, want in zip(shown, boxes)], [True] * len(boxes))
            expect(f"no runtime ({what}): exit", proc.returncode, 1)
            expect(f"no runtime ({what}): no window", [line for line in out.decode().splitlines() if line.strip()], [])
    finally:
        box.close()


def check_missing_runtime():
    box = Sandbox(runtime=False)
    try:
        tools = os.path.join(box.root, "tools")
        os.makedirs(tools)
        calls = os.path.join(box.root, "powershell.calls")
        fake = os.path.join(tools, "powershell")
        with open(fake, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$@" >> "{calls}"\nexit 1\n')
        os.chmod(fake, 0o755)
        box.env["PATH"] = tools + os.pathsep + box.env.get("PATH", "")
        code, out, err, _ = run(box, DRIVER, ["--silent"], [GET_MODE, CLOSE])
        expect("no runtime: exit", code, 1)
        expect("no runtime: no window", out, [])
        expect("no runtime: failure box", NO_RUNTIME in err, True)
        expect("no runtime: no notice when silent", NOTICE in err, False)
        expect("no runtime: the download was tried", os.path.exists(calls), True)
    finally:
        box.close()


def wine_host_path(windows_path):
    """The host path of a folder of the Wine prefix."""
    done = subprocess.run(EMULATOR + ["winepath", "-u", windows_path], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, timeout=60)
    return done.stdout.decode().strip().rstrip("/")


def wine_variable(name):
    done = subprocess.run(EMULATOR + ["cmd", "/c", "echo", f"%{name}%"], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, timeout=60)
    return done.stdout.decode().strip()


def temp_folder_of(box):
    """The temporary folder the program uses, as a host path."""
    return wine_host_path(wine_variable("TEMP")) if WINE else box.temp


def fake_installation(folder):
    """uninstall.exe (the driver), vantorin.exe and a file of the app's, in `folder`."""
    uninstaller = program_copy(folder, "uninstall.exe")
    for name, content in [("vantorin.exe", "app"), (os.path.join("resources", "app.asar"), "x")]:
        os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
        with open(os.path.join(folder, name), "w") as f:
            f.write(content)
    return uninstaller


def check_quiet_uninstall_waits():
    """A quiet uninstall started from the installation waits for its staged copy and ends with the
    copy's exit code: when it returns, no file of the installation is left, and a refused removal
    is not reported as success."""
    box = Sandbox()
    try:
        install = os.path.join(box.root, "Programs", "Vantorin")
        uninstaller = fake_installation(install)
        code, out, err, _ = run(box, uninstaller, ["--uninstall", "--silent"], timeout=120)
        expect("quiet uninstall: exit", code, 0)
        expect("quiet uninstall: nothing shown", out, [])
        expect("quiet uninstall: nothing of the installation left when it returns", os.path.exists(install), False)

        # Programs in one of the user's own folders: the copy refuses it, and so does the caller.
        own = os.path.join(wine_host_path(wine_variable("USERPROFILE")), "Desktop") if WINE else box.home
        placed = [os.path.join(own, "uninstall.exe"), os.path.join(own, "vantorin.exe")]
        if any(os.path.exists(p) for p in placed):
            failures.append(f"quiet uninstall refused: {own} already holds the app's files")
            return
        try:
            refused = program_copy(own, "uninstall.exe")
            with open(placed[1], "w") as f:
                f.write("app")
            code, out, err, _ = run(box, refused, ["--uninstall", "--silent"], timeout=120)
            expect("quiet uninstall refused: exit", code, 2)
            expect("quiet uninstall refused: says why", "remoção recusada" in err, True)
            expect("quiet uninstall refused: the folder keeps its files", all(os.path.exists(p) for p in placed), True)
        finally:
            for p in placed:
                if os.path.exists(p):
                    os.remove(p)
    finally:
        box.close()


def record_install_location(box, folder):
    """The app's uninstall entry naming `folder` (a host path), as an installation writes it."""
    if WINE:
        wine_registry("add", "HKCU\\" + UNINSTALL_KEY, "/v", "InstallLocation", "/t", "REG_SZ", "/d",
                      as_argument(folder), "/f")
        return
    registry = box.read_registry()
    registry.setdefault("HKCU", {})[UNINSTALL_KEY] = {"InstallLocation": reg_sz(folder)}
    box.write_registry(registry)


def forget_install_location():
    if WINE:
        wine_registry("delete", "HKCU\\" + UNINSTALL_KEY, "/f")


def check_removal_in_place():
    """An uninstaller that cannot stage (no vantorin.exe beside it any more, as a removal that stopped
    before its last file leaves it, with the entry still naming the folder) removes its own folder in
    place: everything but itself at once, itself and the folder a moment after it ended."""
    box = Sandbox()
    try:
        install = os.path.join(box.root, "Programs", "Vantorin")
        uninstaller = fake_installation(install)
        os.remove(os.path.join(install, "vantorin.exe"))
        record_install_location(box, install)
        code, out, err, _ = run(box, uninstaller, ["--uninstall", "--silent"], timeout=120)
        expect("removal in place: exit", code, 0)
        left = sorted(os.listdir(install)) if os.path.exists(install) else []
        expect("removal in place: at most the running uninstaller left", left in (["uninstall.exe"], []), True)
        expect("removal in place: the rest goes after it ended",
               wait_for(lambda: not os.path.exists(install), 30), True)
    finally:
        forget_install_location()
        box.close()


def check_another_programs_uninstaller():
    """An uninstall.exe is no sign of the app: a folder holding another program's uninstall.exe, or a
    copy of the setup program named uninstall.exe, with no uninstall entry, is removed by nobody,
    from the page or silently, and its files keep every byte."""
    box = Sandbox()
    try:
        forget_install_location()
        other = os.path.join(box.root, "Programs", "OutroApp")
        files = {"uninstall.exe": "another program's uninstaller", "dados.db": "its data"}
        for name, content in files.items():
            os.makedirs(other, exist_ok=True)
            with open(os.path.join(other, name), "w") as f:
                f.write(content)
        downloads = os.path.join(box.home, "Baixados")
        copy = program_copy(downloads, "uninstall.exe")
        with open(os.path.join(downloads, "foto.jpg"), "w") as f:
            f.write("precious")

        def intact():
            kept = all(open(os.path.join(other, n)).read() == c for n, c in files.items())
            return kept and open(os.path.join(downloads, "foto.jpg")).read() == "precious" and os.path.exists(copy)

        # Named by --origin: refused, as every folder that is not the app's is.
        code, out, err, _ = run(box, DRIVER, ["--uninstall", "--silent", "--origin", as_argument(other)], timeout=120)
        expect("another program's uninstaller, --origin: exit", code, 2)
        expect("another program's uninstaller, --origin: says why", "remoção recusada" in err, True)
        expect("another program's uninstaller, --origin: its files survive", intact(), True)
        # Copies of the setup program in those folders, the one in Downloads named uninstall.exe: a
        # quiet run finds nothing to remove, and the page is offered nothing.
        beside = program_copy(other, "vantorin-setup.exe")
        for what, program, args in [("a copy beside it", beside, ["--uninstall", "--silent"]),
                                    ("a copy named uninstall.exe", copy, ["--silent"])]:
            code, out, err, _ = run(box, program, args, timeout=120)
            expect(f"{what}, silent: exit", code, 0)
            expect(f"{what}, silent: the files survive", intact(), True)
        os.remove(beside)
        plan = plan_of(box, copy, [])
        expect("a copy named uninstall.exe: no folder to remove",
               (plan or {}).get("ok", {}).get("origin", "missing"), None)
        # The page's removal of it, named by --origin: refused before anything runs.
        proc = start(box, DRIVER, ["--uninstall", "--origin", as_argument(other)])
        call = {"id": 1, "cmd": "start_uninstall", "args": {"opts": {"remove_user_data": False}}}
        out, _ = proc.communicate(input=(json.dumps(call) + "\n" + json.dumps(CLOSE) + "\n").encode(), timeout=60)
        lines = (json.loads(line) for line in out.decode().splitlines() if line.strip())
        answers = [m for m in lines if m.get("id") == 1]
        expect("another program's uninstaller, page: refused",
               bool(answers) and "não parece uma instalação do Vantorin" in answers[0].get("err", ""), True)
        expect("another program's uninstaller, page: its files survive", intact(), True)
    finally:
        box.close()


APP_LEFT_EXIT_CODE = 3


def register_installation(box, folder):
    """The uninstall entry naming `folder`, with the values of an installation used here."""
    shown = as_argument(folder)
    values = {"DisplayName": "Vantorin", "DisplayVersion": "1.0.0", "InstallLocation": shown,
              "UninstallString": f'"{shown}\\uninstall.exe" --uninstall'}
    if WINE:
        for name, data in values.items():
            wine_registry("add", "HKCU\\" + UNINSTALL_KEY, "/v", name, "/t", "REG_SZ", "/d", data, "/f")
        return
    doc = box.read_registry()
    doc.setdefault("HKCU", {})[UNINSTALL_KEY] = {name: reg_sz(data) for name, data in values.items()}
    box.write_registry(doc)


def registered_folder(box):
    """The uninstall entry's InstallLocation, or None without an entry."""
    if WINE:
        done = subprocess.run(EMULATOR + ["reg", "query", "HKCU\\" + UNINSTALL_KEY, "/v", "InstallLocation"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
        for line in done.stdout.decode("utf-8", "replace").splitlines() if done.returncode == 0 else []:
            if "InstallLocation" in line and "REG_SZ" in line:
                return line.split("REG_SZ", 1)[1].strip()
        return None
    values = box.read_registry().get("HKCU", {}).get(UNINSTALL_KEY)
    if not values or "InstallLocation" not in values:
        return None
    return bytes.fromhex(values["InstallLocation"]["data"]).decode("utf-16-le").rstrip("\0")


def run_quietly(box, program, args, timeout=180):
    """Runs to its end; gives (exit code, the lines on standard error)."""
    done = subprocess.run(EMULATOR + [program] + list(args), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, env=box.env, timeout=timeout)
    return done.returncode, done.stderr.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()


FS_IOC_GETFLAGS, FS_IOC_SETFLAGS, FS_IMMUTABLE_FL = 0x80086601, 0x40086602, 0x10


def set_immutable(path, on):
    """Sets or clears the immutable flag; False when the file system or the rights refuse it."""
    try:
        fd = os.open(path, os.O_RDONLY)
    except OSError:
        return False
    try:
        flags = struct.unpack("l", fcntl.ioctl(fd, FS_IOC_GETFLAGS, struct.pack("l", 0)))[0]
        flags = flags | FS_IMMUTABLE_FL if on else flags & ~FS_IMMUTABLE_FL
        fcntl.ioctl(fd, FS_IOC_SETFLAGS, struct.pack("l", flags))
        return True
    except OSError:
        return False
    finally:
        os.close(fd)


class HeldFile:
    """A file that cannot be deleted until released: `held` tells whether that could be made so."""

    def __init__(self, path):
        self.path = path
        self.holder = None
        if WINE:
            ready = path + ".ready"
            self.holder = subprocess.Popen(EMULATOR + [TEST_PROCESS, "--hold-open", as_argument(path),
                                                       as_argument(ready)],
                                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL)
            self.held = wait_for(lambda: os.path.exists(ready), 30)
            if os.path.exists(ready):
                os.remove(ready)
        else:
            self.held = set_immutable(path, True)

    def release(self):
        if self.holder:
            self.holder.kill()
            self.holder.wait(timeout=30)
            self.holder = None
        elif self.held:
            set_immutable(self.path, False)
        self.held = False


def check_quiet_removal_with_a_held_file():
    """While a file of the installation resists deletion the quiet removal exits with its own code,
    says what stayed, and the uninstall entry still names the folder; once the file is let go, the
    next quiet removal finishes: code 0, nothing said, no entry, no folder."""
    cases = [
        ("--origin, vantorin.exe held", False, "vantorin.exe"),
        ("--origin, another file of the app's held", False, os.path.join("resources", "app.asar")),
        ("the installed uninstall.exe, vantorin.exe held", True, "vantorin.exe"),
    ]
    for what, from_installation, held_name in cases:
        box = Sandbox()
        held = None
        try:
            install = os.path.join(box.root, "Programs", "Vantorin")
            uninstaller = fake_installation(install)
            register_installation(box, install)
            if registered_folder(box) != as_argument(install):
                failures.append(f"{what}: the entry could not be written")
                continue
            program, args = ((uninstaller, ["--uninstall", "--silent"]) if from_installation else
                             (DRIVER, ["--uninstall", "--silent", "--origin", as_argument(install)]))
            held = HeldFile(os.path.join(install, held_name))
            if not held.held:
                if WINE:
                    failures.append(f"{what}: the file could not be held")
                    continue
                print(f"SKIPPED {what}: cannot make a file immutable here (not root?)")
                continue

            code, err = run_quietly(box, program, args)
            expect(f"{what}: exit while the file is held", code, APP_LEFT_EXIT_CODE)
            said = [line for line in err if line.startswith("Vantorin Setup: ")]
            expect(f"{what}: says vantorin.exe stayed",
                   any(line.startswith("Vantorin Setup: ficou no disco: ") and line.endswith("vantorin.exe")
                       for line in said), True)
            expect(f"{what}: says the entry stayed",
                   any(line.startswith("Vantorin Setup: ficou a entrada de desinstalação de ") for line in said), True)
            expect(f"{what}: says the folder stayed",
                   any(line.startswith("Vantorin Setup: não consegui remover ") for line in said), True)
            expect(f"{what}: the entry names the folder", registered_folder(box), as_argument(install))
            expect(f"{what}: the held file stayed", os.path.exists(held.path), True)
            expect(f"{what}: vantorin.exe stayed", os.path.exists(os.path.join(install, "vantorin.exe")), True)

            held.release()
            code, err = run_quietly(box, program, args)
            expect(f"{what}: exit once the file is let go", code, 0)
            expect(f"{what}: nothing said once the file is let go",
                   [line for line in err if line.startswith("Vantorin Setup: ")], [])
            expect(f"{what}: no entry once the file is let go", registered_folder(box), None)
            expect(f"{what}: no folder once the file is let go", wait_for(lambda: not os.path.exists(install), 30),
                   True)
        finally:
            if held:
                held.release()
            if WINE:
                wine_registry("delete", "HKCU\\" + UNINSTALL_KEY, "/f")
            box.close()


def check_unreadable_registry():
    """Natively: a registry file that cannot be parsed, or is nested past the limit, ends start-up
    with code 101 and an error that names the file; nothing about WebView2, and the file stays."""
    if WINE:
        return
    for what, content, reason in [
            ("not JSON", "{ not json", "JSON inválido"),
            ("nested 200,000 deep",
             '{"HKCU": {"K": {"V": {"type": 1, "data": "", "extra": ' + "[" * 200000 + "]" * 200000 + "}}}}",
             "JSON aninhado além de 64 níveis")]:
        box = Sandbox()
        try:
            with open(box.registry, "w") as f:
                f.write(content)
            code, err = run_quietly(box, DRIVER, ["--silent"], timeout=60)
            expect(f"registry {what}: exit", code, 101)
            expect(f"registry {what}: names the file", f"lendo o registro {box.registry}: {reason}" in err, True)
            expect(f"registry {what}: not about WebView2", any("WebView2" in line for line in err), False)
            with open(box.registry) as f:
                expect(f"registry {what}: the file stays", f.read() == content, True)
        finally:
            box.close()


def check_staged_copy_closed():
    """A staged copy ended by a close request (the title bar, or "Cancelar", which asks the window to
    close) removes its own staging folder too, not only one that ends through the done screen."""
    box = Sandbox()
    try:
        temp = temp_folder_of(box)
        staged = os.path.join(temp, "vantorin-uninstall-%d" % (900000 + os.getpid() % 100000))
        copy = program_copy(staged, "uninstall.exe")
        code, out, _, _ = run(box, copy, ["--origin", as_argument(os.path.join(box.root, "none"))],
                              [GET_MODE, CLOSE])
        expect("staged copy closed: exit", code, 0)
        expect("staged copy closed: window destroyed", [m for m in out if "window" in m], [{"window": "destroy"}])
        expect("staged copy closed: staging folder removed", wait_for(lambda: not os.path.exists(staged), 30), True)
    finally:
        if os.path.exists(staged):
            shutil.rmtree(staged, ignore_errors=True)
        box.close()


def check_close_while_running():
    """A close request while an installation or a removal runs ends the process after the closing
    delay; the running task ends with it."""
    box = Sandbox()
    try:
        tools = os.path.join(box.root, "tools")  # no tool is found: nothing of the machine runs
        os.makedirs(tools)
        box.env["PATH"] = tools if not WINE else box.env.get("PATH", "")
        install = os.path.join(box.root, "Vantorin")
        opts = {"install_dir": as_argument(install), "desktop_shortcut": False, "add_to_path": False,
                "kill_running": False, "install_node": False, "install_gh": False}
        removal = os.path.join(box.root, "Old")
        fake_installation(removal)
        for what, args, call in [
                ("installation", [], {"id": 1, "cmd": "start_install", "args": {"opts": opts}}),
                ("removal", ["--uninstall", "--origin", as_argument(removal)],
                 {"id": 1, "cmd": "start_uninstall", "args": {"opts": {"remove_user_data": False}}})]:
            began = time.monotonic()
            proc = start(box, DRIVER, args)
            proc.stdin.write((json.dumps(call) + "\n").encode())
            proc.stdin.flush()
            for line in proc.stdout:
                if json.loads(line).get("id") == 1:
                    break
            proc.stdin.write((json.dumps(CLOSE) + "\n").encode())
            proc.stdin.flush()
            out, _ = proc.communicate(timeout=60)
            messages = [json.loads(line) for line in out.decode().splitlines() if line.strip()]
            expect(f"close during the {what}: exit", proc.returncode, 0)
            expect(f"close during the {what}: closing, then the window goes",
                   [m for m in messages if m.get("event") == "app://closing" or "window" in m][-2:],
                   [{"event": "app://closing", "payload": None}, {"window": "destroy"}])
            expect(f"close during the {what}: ended within the removal's own waits",
                   time.monotonic() - began < 30, True)
    finally:
        box.close()


def wine_registry(*args):
    return subprocess.run(EMULATOR + ["reg"] + list(args), stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode


def register_client():
    """Under Wine: the WebView2 version for the current user, as an installed runtime has it."""
    wine_registry("add", "HKCU\\" + WEBVIEW2_KEY, "/v", "pv", "/t", "REG_SZ", "/d", RUNTIME_VERSION, "/f")


def unregister_client():
    wine_registry("delete", "HKCU\\" + WEBVIEW2_KEY, "/v", "pv", "/f")


def main():
    # Under Wine the value may have been seeded already for the other tests: then it stays.
    seeded_here = WINE and wine_registry("query", "HKCU\\" + WEBVIEW2_KEY, "/v", "pv") != 0
    if seeded_here:
        register_client()
    try:
        if BOX_READER:
            check_second_instance()
            check_staging()
            unregister_client()
            try:
                check_missing_runtime_boxes()
            finally:
                register_client()
        else:
            check_modes()
            check_silent_removal()
            check_finish_and_close()
            check_quiet_uninstall_waits()
            check_removal_in_place()
            check_another_programs_uninstaller()
            check_staged_copy_closed()
            check_close_while_running()
            check_quiet_removal_with_a_held_file()
            check_unreadable_registry()
            if not WINE:
                # Under Wine the message boxes need a display and someone to dismiss them: the
                # window tests' run of this script (VANTORIN_BOX_READER) has both.
                check_second_instance()
                check_staging()
                check_missing_runtime()
    finally:
        if seeded_here:
            unregister_client()
    return tally.report()


if __name__ == "__main__":
    sys.exit(main())
