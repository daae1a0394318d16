"""A small HTTP server for the update tests, on 127.0.0.1 only.

Usage: http_server.py ROOT PORT_FILE. Serves the files under ROOT; "/status/<code>/..." answers with
that status; "/hang/..." never answers; "/manifest/<bytes>" answers an update manifest with a newer
version whose notes make it <bytes> long, made as it is sent; "/endless/..." answers a body that
never ends; "/stall/<bytes>/..." sends that many bytes of a longer body, then nothing more; "/trickle/..." sends
one byte of a longer body every 0.5 s;
"/redirect/<url, percent-encoded>" redirects there. Writes the chosen port to PORT_FILE, and stops when a file
named "stop" appears in ROOT (or after ten minutes at most).
"""
import http.server
import os
import urllib.parse
import sys
import threading
import time

root, port_file = sys.argv[1], sys.argv[2]
stop_file = os.path.join(root, "stop")
deadline = time.time() + 600


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=root, **kwargs)

    def log_message(self, *args):
        pass

    def stopping(self):
        return os.path.exists(stop_file) or time.time() > deadline

    def send_body(self, length, chunks):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if length is not None:
            self.send_header("Content-Length", str(length))
        self.end_headers()
        try:
            for chunk in chunks:
                if self.stopping():
                    return
                self.wfile.write(chunk)
        except (BrokenPipeError, ConnectionResetError):
            pass
        self.close_connection = True

    def do_GET(self):
        parts = self.path.split("/")
        block = b"a" * 65536
        if len(parts) > 2 and parts[1] == "status":
            self.send_error(int(parts[2]))
        elif len(parts) > 1 and parts[1] == "hang":
            while not self.stopping():
                time.sleep(0.2)
        elif len(parts) > 2 and parts[1] == "manifest":
            head = b'{"version": "99.0.0", "url": "https://127.0.0.1/setup.exe", "sha256": "00", "notes": "'
            tail = b'"}'
            size = max(int(parts[2]), len(head) + len(tail))

            def manifest():
                yield head
                left = size - len(head) - len(tail)
                while left > 0:
                    yield block[: min(left, len(block))]
                    left -= len(block)
                yield tail

            self.send_body(size, manifest())
        elif len(parts) > 1 and parts[1] == "endless":
            self.send_body(None, iter(lambda: block, None))
        elif len(parts) > 2 and parts[1] == "stall":

            def stall():
                yield b"b" * int(parts[2])
                self.wfile.flush()
                while not self.stopping():
                    time.sleep(0.2)

            self.send_body(int(parts[2]) + 1000000, stall())
        elif len(parts) > 1 and parts[1] == "trickle":

            def trickle():
                while True:
                    yield b"t"
                    self.wfile.flush()
                    time.sleep(0.5)

            self.send_body(1000000, trickle())
        elif len(parts) > 2 and parts[1] == "redirect":
            self.send_response(302)
            self.send_header("Location", urllib.parse.unquote(parts[2]))
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            super().do_GET()


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True


def watch():
    while not os.path.exists(stop_file) and time.time() < deadline:
        time.sleep(0.2)
    server.shutdown()


threading.Thread(target=watch, daemon=True).start()
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.replace(port_file + ".tmp", port_file)
server.serve_forever(poll_interval=0.2)
