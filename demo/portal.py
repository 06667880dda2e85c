#!/usr/bin/env python3
"""A small game portal on loopback, for seeing the client at work without a real one.

It serves one page at the client's start address (/game/play/): first a lobby that connects to
a server, and after a few seconds the game on the server's address (with "rtime=" and
"domain=" in its query), which is where the client names the server in its title and takes
its full-screen keys. Usage: portal.py [--port PORT]; it answers on 127.0.0.1 only, and
writes "ready" on its standard output once it does.
"""

import argparse
import pathlib
import sys
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

DEFAULT_PORT = 18480
PAGE = pathlib.Path(__file__).with_name("game.html")


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        if urllib.parse.urlsplit(self.path).path != "/game/play/":
            self.send_error(404)
            return
        body = PAGE.read_bytes()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)


def main():
    parser = argparse.ArgumentParser(description="A demo game portal on 127.0.0.1.")
    parser.add_argument("--port", type=int, default=DEFAULT_PORT)
    port = parser.parse_args().port
    try:
        server = ThreadingHTTPServer(("127.0.0.1", port), Handler)
    except OSError as e:
        sys.exit(f"demo portal: cannot listen on 127.0.0.1:{port}: {e.strerror}")
    print("ready", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
