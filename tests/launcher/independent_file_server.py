#!/usr/bin/env python3
"""A plain file server written apart from the local service, for the launcher's tests.

    independent_file_server.py ROOT STALL_SECONDS

Serves ROOT on a free loopback port and prints "listening on http://127.0.0.1:PORT" first.
/_updates/MODE/PATH serves ROOT/PATH with a fault: nolength (no Content-Length, the body
ends with the connection), badlength, stall (half the body, then silence), drop (half the
body, then the connection is cut), endless (the file, then bytes without end and without a
Content-Length), trickle (the right Content-Length, then 100 bytes every 0.2 seconds). Each request is logged as "METHOD PATH -> STATUS".
"""
import http.server
import os
import socket
import sys
import time

ROOT = os.path.realpath(sys.argv[1])
STALL_SECONDS = float(sys.argv[2])


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def answer(self, send_body):
        path = self.path.split("?", 1)[0]
        mode = ""
        if path.startswith("/_updates/"):
            mode, _, rest = path[len("/_updates/"):].partition("/")
            path = "/" + rest
        parts = [p for p in path.split("/") if p]
        full = os.path.realpath(os.path.join(ROOT, *parts))
        if ".." in parts or not full.startswith(ROOT + os.sep) or not os.path.isfile(full):
            body = b"not found"
            self.send_response(404)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if send_body:
                self.wfile.write(body)
            print(f"{self.command} {self.path} -> 404", file=sys.stderr, flush=True)
            return
        with open(full, "rb") as f:
            data = f.read()
        print(f"{self.command} {self.path} -> 200", file=sys.stderr, flush=True)
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if mode in ("nolength", "endless"):
            self.send_header("Connection", "close")
            self.close_connection = True
        elif mode == "badlength":
            self.send_header("Content-Length", "12x4")
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if not send_body:
            return
        if mode in ("endless", "trickle"):
            step = 100 if mode == "trickle" else 65536
            sent = 0
            try:
                while mode == "endless" or sent < len(data):
                    chunk = data[sent:sent + step] if sent < len(data) else b"x" * step
                    self.wfile.write(chunk)
                    self.wfile.flush()
                    sent += len(chunk)
                    if mode == "trickle":
                        time.sleep(0.2)
            except OSError:
                pass  # the client hung up
            self.close_connection = True
            return
        if mode in ("stall", "drop"):
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            if mode == "drop":
                self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
                self.connection.close()
                self.close_connection = True
                return
            deadline = time.monotonic() + STALL_SECONDS
            while time.monotonic() < deadline:
                time.sleep(0.05)
            self.close_connection = True
            return
        self.wfile.write(data)

    def do_GET(self):
        self.answer(True)

    def do_HEAD(self):
        self.answer(False)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(f"listening on http://127.0.0.1:{server.server_address[1]}", flush=True)
server.serve_forever()
