"""A small HTTP server for the update tests, on 127.0.0.1 only.

Usage: http_server.py ROOT PORT_FILE. Serves the files under ROOT; "/status/<code>/..." answers with
that status; "/hang/..." never answers. Writes the chosen port to PORT_FILE, and stops when a file
named "stop" appears in ROOT (or after ten minutes at most).
"""
import http.server
import os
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

    def do_GET(self):
        parts = self.path.split("/")
        if len(parts) > 2 and parts[1] == "status":
            self.send_error(int(parts[2]))
        elif len(parts) > 1 and parts[1] == "hang":
            while not os.path.exists(stop_file) and time.time() < deadline:
                time.sleep(0.2)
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
