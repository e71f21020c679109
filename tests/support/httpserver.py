#!/usr/bin/env python3
"""A small HTTP server for the tests, on 127.0.0.1 and a free port.

Usage: httpserver.py ROOT. Prints "PORT <n>" on its first line of output.

Every request head is stored as ROOT/requests/<n>.req, exactly as received. The
reply for a path P (the target without scheme, host and query) is chosen by the
files of ROOT/files:
  P.<method>.raw or P.raw  these bytes are sent as they are, then the connection closes
  P.silent                 the connection is held open and nothing is sent
  P.stall                  these bytes are sent, then the connection is held open
  P                        200 with Content-Length (HEAD: no body)
  otherwise                404 with a short body.
The server ends by itself after two minutes.
"""
import os
import socket
import socketserver
import sys
import threading
import time

ROOT = sys.argv[1]
FILES = os.path.join(ROOT, "files")
REQS = os.path.join(ROOT, "requests")
os.makedirs(FILES, exist_ok=True)
os.makedirs(REQS, exist_ok=True)
counter = [0]
lock = threading.Lock()


def hold(sock):
    sock.settimeout(0.2)
    end = time.time() + 60
    while time.time() < end:
        try:
            if sock.recv(4096) == b"":
                return
        except socket.timeout:
            continue
        except OSError:
            return


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        sock = self.request
        sock.settimeout(30)
        data = b""
        try:
            while b"\r\n\r\n" not in data and len(data) < 65536:
                piece = sock.recv(4096)
                if not piece:
                    return
                data += piece
        except OSError:
            return
        head = data.split(b"\r\n\r\n", 1)[0] + b"\r\n\r\n"
        with lock:
            counter[0] += 1
            n = counter[0]
        with open(os.path.join(REQS, "%03d.req" % n), "wb") as f:
            f.write(head)
        parts = head.split(b"\r\n", 1)[0].split(b" ")
        method = parts[0].decode("latin-1")
        target = parts[1].decode("latin-1") if len(parts) > 1 else "/"
        if "://" in target:
            target = target.split("://", 1)[1]
            target = "/" + target.split("/", 1)[1] if "/" in target else "/"
        target = target.split("?", 1)[0].lstrip("/")
        path = os.path.join(FILES, target)
        try:
            for raw in (path + "." + method.lower() + ".raw", path + ".raw"):
                if os.path.isfile(raw):
                    with open(raw, "rb") as f:
                        sock.sendall(f.read())
                    return
            if os.path.isfile(path + ".silent"):
                hold(sock)
                return
            if os.path.isfile(path + ".stall"):
                with open(path + ".stall", "rb") as f:
                    sock.sendall(f.read())
                hold(sock)
                return
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    body = f.read()
                head = ("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                        "Content-Length: %d\r\nConnection: close\r\n\r\n" % len(body))
                sock.sendall(head.encode("latin-1") + (b"" if method == "HEAD" else body))
                return
            body = b"<html>no existe</html>"
            head = ("HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n"
                    "Content-Length: %d\r\nConnection: close\r\n\r\n" % len(body))
            sock.sendall(head.encode("latin-1") + (b"" if method == "HEAD" else body))
        except OSError:
            pass


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


server = Server(("127.0.0.1", 0), Handler)
print("PORT %d" % server.server_address[1], flush=True)
threading.Timer(120, lambda: os._exit(0)).start()
server.serve_forever()
