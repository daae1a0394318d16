"""The driver peer: vantorin-setup-driver speaks JSON lines on standard input and output (a call
`{"id", "cmd", "args"}`, its answer `{"id", "ok"|"err"}`, events, window operations and dialogs)."""
import json
import subprocess
import threading
import time


class Raw(str):
    """A line sent as it stands, not as JSON."""


def encode_lines(lines):
    return "".join((line if isinstance(line, Raw) else json.dumps(line)) + "\n" for line in lines).encode()


def parse_lines(data):
    return [json.loads(line) for line in data.decode("utf-8").splitlines() if line.strip()]


def run_lines(command, lines, env=None, timeout=60):
    """Runs `command` with `lines` on its input to its end: (exit code, messages, standard error, seconds)."""
    began = time.monotonic()
    done = subprocess.run(command, input=encode_lines(lines), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          env=env, timeout=timeout)
    return (done.returncode, parse_lines(done.stdout), done.stderr.decode("utf-8", "replace"),
            time.monotonic() - began)


class Driver:
    """A running driver. Its output is read buffered (readline on a raw pipe reads a byte per
    system call): either line by line (`line`, `call`) or, after `collect`, by a thread into `lines`."""

    def __init__(self, command, env=None, cwd=None, stderr=subprocess.DEVNULL):
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=stderr,
                                     env=env, cwd=cwd)
        self.next_id = 0
        self.lines = []
        self.reader = None

    def send(self, message):
        self.proc.stdin.write((json.dumps(message) + "\n").encode())
        self.proc.stdin.flush()

    def line(self):
        raw = self.proc.stdout.readline()
        if not raw:
            raise RuntimeError(f"the driver ended (exit code {self.proc.wait()})")
        return json.loads(raw)

    def call(self, cmd, args=None, on_dialog=None):
        """Sends one call; gives its answer and what the driver wrote before it."""
        self.next_id += 1
        message = {"id": self.next_id, "cmd": cmd}
        if args is not None:
            message["args"] = args
        self.send(message)
        before = []
        while True:
            message = self.line()
            if message.get("id") == self.next_id:
                return message, before
            before.append(message)
            if "dialog" in message and on_dialog:
                on_dialog()

    def collect(self):
        """Reads every later line in a thread of its own, into `lines`, so the driver never blocks on its output."""
        def read():
            for raw in self.proc.stdout:
                try:
                    self.lines.append(json.loads(raw))
                except ValueError:
                    pass
        self.reader = threading.Thread(target=read, daemon=True)
        self.reader.start()

    def close_window(self, timeout=30):
        """The window's close request; gives the exit code."""
        self.send({"window_event": "close_requested"})
        return self.proc.wait(timeout=timeout)
