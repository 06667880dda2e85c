"""A small client of the web engine's remote inspector, for reading and driving a page that the
test cannot serve itself (the client's built-in pages). The client is started with
WEBKIT_INSPECTOR_HTTP_SERVER=127.0.0.1:<port>; the engine then lists its pages on that port and
accepts a WebSocket per page. Expressions run in the page's own context, as its scripts do."""

import base64
import html
import json
import os
import re
import socket
import struct
import time
import urllib.request


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class _WebSocket:
    """Just enough of RFC 6455 for the inspector: text frames, client-masked."""

    def __init__(self, port, path):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n"
                           "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                           f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
                          .encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            self._fill()
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise ConnectionError(f"the inspector refused the connection: {head[:80]!r}")

    def _fill(self):
        data = self.sock.recv(65536)
        if not data:
            raise ConnectionError("the inspector closed the connection")
        self.buffer += data

    def _take(self, n):
        while len(self.buffer) < n:
            self._fill()
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def send(self, text):
        data = text.encode()
        mask = os.urandom(4)
        n = len(data)
        if n < 126:
            head = struct.pack("!BB", 0x81, 0x80 | n)
        elif n < 65536:
            head = struct.pack("!BBH", 0x81, 0x80 | 126, n)
        else:
            head = struct.pack("!BBQ", 0x81, 0x80 | 127, n)
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def receive(self, timeout):
        self.sock.settimeout(timeout)
        first, second = self._take(2)
        n = second & 0x7F
        if n == 126:
            n = struct.unpack("!H", self._take(2))[0]
        elif n == 127:
            n = struct.unpack("!Q", self._take(8))[0]
        payload = self._take(n)
        return payload.decode("utf-8", "replace") if first & 0x0F == 1 else None

    def close(self):
        self.sock.close()


def list_pages(port):
    """[(socket path, page address)] of the pages the engine offers for inspection."""
    try:
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/", timeout=5) as r:
            listing = r.read().decode("utf-8", "replace")
    except OSError:
        return []
    rows = re.findall(r"<div class=\"targeturl\">(.*?)</div>.*?'(/socket/\d+/\d+/WebPage)'",
                      listing, re.S)
    return [(path, html.unescape(url)) for url, path in rows]


class PageInspector:
    """Evaluates expressions in the page at `address_prefix` of the client's web view."""

    def __init__(self, port, address_prefix, timeout=20):
        deadline = time.monotonic() + timeout
        while True:
            pages = [p for p in list_pages(port) if p[1].startswith(address_prefix)]
            if pages:
                break
            if time.monotonic() > deadline:
                raise AssertionError(f"no inspectable page at {address_prefix}: "
                                     f"{list_pages(port)}")
            time.sleep(0.2)
        self.ws = _WebSocket(port, pages[0][0])
        self.next_id = 0
        self.target = None
        self._wait(lambda m: m.get("method") == "Target.targetCreated", timeout)

    def close(self):
        self.ws.close()

    def _wait(self, match, timeout):
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("the inspector did not answer in time")
            text = self.ws.receive(left)
            if text is None:
                continue
            message = json.loads(text)
            if message.get("method") == "Target.targetCreated":
                self.target = message["params"]["targetInfo"]["targetId"]
            elif message.get("method") == "Target.dispatchMessageFromTarget":
                message = json.loads(message["params"]["message"])
            if match(message):
                return message

    def evaluate(self, expression, timeout=10):
        """The JSON value of `expression`, evaluated in the page."""
        self.next_id += 1
        inner = {"id": self.next_id, "method": "Runtime.evaluate",
                 "params": {"expression": expression, "returnByValue": True}}
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": "Target.sendMessageToTarget",
                                 "params": {"targetId": self.target,
                                            "message": json.dumps(inner)}}))
        answer = self._wait(lambda m: m.get("id") == inner["id"], timeout)
        if "error" in answer:
            raise AssertionError(f"inspector error: {answer['error']}")
        result = answer["result"]
        if result.get("wasThrown"):
            raise AssertionError(f"the page threw: {result['result'].get('description')}")
        return result["result"].get("value")

    def settle(self, expression, timeout=10):
        """Starts a promise-valued `expression` and returns {"ok": value} or {"error": value}
        once it settles."""
        slot = f"__qbSettled{self.next_id}"
        self.evaluate(f"window.{slot} = undefined; Promise.resolve().then(() => ({expression}))"
                      f".then(v => window.{slot} = {{ok: v === undefined ? null : v}},"
                      f" e => window.{slot} = {{error: e === undefined ? null : e}}); 0")
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(f"window.{slot}")
            if value is not None:
                return value
            if time.monotonic() > deadline:
                raise AssertionError(f"{expression} did not settle in {timeout}s")
            time.sleep(0.1)
