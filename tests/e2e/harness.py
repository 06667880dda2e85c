"""End-to-end harness: the real client in its own Xvfb with a window manager (openbox unless a test
asks for another), a private session bus and a stub game portal on loopback.

Every test gets a fresh `Desktop` (X server, window manager, bus, home folder) and ends all it
started. The client binary, the portal origin it was built for and the build folder come from
the environment that ctest sets: QB_BINARY, QB_PORTAL_ORIGIN, QB_BUILD_DIR.
"""

import contextlib
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import unittest
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

BINARY = os.environ.get("QB_BINARY", "")
PORTAL_ORIGIN = os.environ.get("QB_PORTAL_ORIGIN", "http://127.0.0.1:18431")
BUILD_DIR = os.environ.get("QB_BUILD_DIR", os.getcwd())
ARTIFACTS = os.path.join(BUILD_DIR, "e2e-artifacts")
# A sanitized client holds freed memory back and is built without the release hardening.
SANITIZED = os.environ.get("QB_SANITIZED", "OFF") == "ON"
START_PATH = "/game/play/?id=595&unid=kewt"

# A game-like page: it has the element the client hides, and it reports what it sees.
GAME_BACKGROUND = "#203040"
GAME_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>{title}</title></head>
<body style="background:{background};color:#fff">
<div id="full-tools" style="background:#c33;height:40px">full tools</div>
<p id="text">{body}</p>
<script>
function report(what, data) {{
  fetch('/report', {{method: 'POST', body: JSON.stringify({{what: what, page: location.href,
        data: data}})}});
}}
window.addEventListener('load', () => {{
  setTimeout(() => {{
    const tools = document.querySelector('#full-tools');
    const ev = new MouseEvent('contextmenu', {{bubbles: true, cancelable: true}});
    const notCancelled = document.body.dispatchEvent(ev);
    report('state', {{fullToolsDisplay: tools.style.display, contextMenuBlocked: !notCancelled,
                     hasShell: typeof window.__SHELL__ !== 'undefined',
                     darkScheme: matchMedia('(prefers-color-scheme: dark)').matches}});
  }}, {report_delay_ms});
}});
</script>
{extra}
</body></html>
"""


def game_page(title="Game", body="game page", extra="", report_delay_ms=1500):
    return GAME_PAGE.format(title=title, body=body, extra=extra, report_delay_ms=report_delay_ms,
                            background=GAME_BACKGROUND)


def send_page(handler, page):
    """Answers an HTTP request with an HTML page that is never cached."""
    body = page.encode("utf-8")
    handler.send_response(200)
    handler.send_header("Content-Type", "text/html; charset=utf-8")
    handler.send_header("Content-Length", str(len(body)))
    handler.send_header("Cache-Control", "no-store")
    handler.end_headers()
    handler.wfile.write(body)


class Portal:
    """A stub game portal on the loopback origin the client was built for. It serves `pages`
    (path without query -> HTML, or a callable taking the query dict), records every request and
    collects what pages POST to /report."""

    def __init__(self, origin=PORTAL_ORIGIN):
        parsed = urllib.parse.urlsplit(origin)
        self.host = parsed.hostname or "127.0.0.1"
        self.port = parsed.port or 80
        self.pages = {"/game/play/": game_page()}
        self.requests = []
        self.reports = []
        self._lock = threading.Lock()
        portal = self

        class Handler(BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                with portal._lock:
                    portal.requests.append(self.path)
                url = urllib.parse.urlsplit(self.path)
                page = portal.pages.get(url.path)
                if page is None:
                    self.send_response(404)
                    self.end_headers()
                    return
                if callable(page):
                    page = page(urllib.parse.parse_qs(url.query))
                send_page(self, page)

            def do_POST(self):
                length = int(self.headers.get("Content-Length", "0"))
                data = self.rfile.read(length)
                try:
                    report = json.loads(data.decode("utf-8"))
                except ValueError:
                    report = {"raw": data.decode("utf-8", "replace")}
                with portal._lock:
                    portal.reports.append(report)
                self.send_response(204)
                self.end_headers()

        ThreadingHTTPServer.allow_reuse_address = True
        self.server = ThreadingHTTPServer((self.host, self.port), Handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.server.shutdown()
        self.server.server_close()

    def forget(self):
        """Drops what was recorded so far."""
        with self._lock:
            self.requests.clear()
            self.reports.clear()

    def requested(self, path_and_query):
        with self._lock:
            return self.requests.count(path_and_query)

    def reports_of(self, what):
        with self._lock:
            return [r for r in self.reports if r.get("what") == what]


def wait_for(predicate, timeout=10.0, interval=0.1, message="condition"):
    """Polls until predicate() is truthy and returns its value; fails the test on time-out."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout}s waiting for {message}")
        time.sleep(interval)


def free_display():
    for n in range(60, 400):
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            return n
    raise RuntimeError("no free X display number")


# The window managers a desktop can run, each started as a player's session would start it.
# xfwm4 draws without its compositor: a screenshot of the root window then shows what is on screen.
WINDOW_MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
    "fluxbox": ["fluxbox"],
    "xfwm4": ["xfwm4", "--compositor=off"],
    "metacity": ["metacity", "--sm-disable", "--no-composite"],
}


class Desktop:
    """Xvfb + a window manager (None: none) + a private session bus + a throwaway home folder."""

    def __init__(self, with_bus=True, wm="openbox"):
        self.with_bus = with_bus
        self.wm = wm
        self.procs = []
        self.home = tempfile.mkdtemp(prefix="qb-e2e-home-")
        self.env = dict(os.environ)

    def _spawn(self, argv, **kw):
        p = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, env=self.env, start_new_session=True, **kw)
        self.procs.append(p)
        return p

    def __enter__(self):
        # A desktop that fails half-way ends what it started: nothing else would.
        try:
            return self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise

    def _start(self):
        for attempt in range(5):
            n = free_display()
            # -noreset: the server would otherwise reset when its first client (the probe
            # below) leaves, and refuse the window manager while it does.
            xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x800x24",
                                     "-nolisten", "tcp", "-noreset"], stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                    start_new_session=True)
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline and xvfb.poll() is None:
                if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                    break
                time.sleep(0.05)
            if xvfb.poll() is None:
                self.procs.append(xvfb)
                self.display = f":{n}"
                break
        else:
            raise RuntimeError("Xvfb did not start")
        self.env.update({
            "DISPLAY": self.display,
            "HOME": self.home,
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_RUNTIME_DIR": self.home,
            "NO_AT_BRIDGE": "1",
            "GDK_BACKEND": "x11",
        })
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.x(["xdotool", "getmouselocation"], retries=50)
        # The first key sent through XTEST makes the server's core keyboard take the XTEST
        # device's map, and every client is told that the keyboard map changed: a window
        # manager then lets go of its key bindings and takes them again. A test's first key
        # (Alt+F4, say) could fall into that gap and reach the focused window instead, so the
        # switch is made here, before there is a window manager.
        self.x(["xdotool", "key", "shift"], check=True)
        if self.with_bus:
            bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, env=self.env,
                                   start_new_session=True, text=True)
            self.procs.append(bus)
            self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        if self.wm:
            if self.wm == "fluxbox":
                # Without this its style sets a wallpaper, and the helper that fails to reports
                # so in a message window of its own.
                os.makedirs(os.path.join(self.home, ".fluxbox"))
                with open(os.path.join(self.home, ".fluxbox", "overlay"), "w") as f:
                    f.write("background: none\n")
            self._spawn(WINDOW_MANAGERS[self.wm])
            wait_for(lambda: self.x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).find("window id") >= 0,
                     message=self.wm)
        return self

    def __exit__(self, *exc):
        for p in reversed(self.procs):
            with contextlib.suppress(ProcessLookupError):
                os.killpg(p.pid, signal.SIGTERM)
        for p in reversed(self.procs):
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                with contextlib.suppress(ProcessLookupError):
                    os.killpg(p.pid, signal.SIGKILL)
                p.wait()
            if p.stdout:
                p.stdout.close()  # the bus's address
        shutil.rmtree(self.home, ignore_errors=True)

    def x(self, argv, retries=0, check=False):
        """Runs an X client (xdotool, xprop, ...) on this display; returns its stdout."""
        for attempt in range(retries + 1):
            r = subprocess.run(argv, env=self.env, stdin=subprocess.DEVNULL,
                               capture_output=True, text=True, timeout=30)
            if r.returncode == 0 or attempt == retries:
                break
            time.sleep(0.1)
        if check and r.returncode != 0:
            raise AssertionError(f"{argv} failed: {r.stderr}")
        return r.stdout

    def visible_windows(self, title_regex):
        out = self.x(["xdotool", "search", "--onlyvisible", "--name", title_regex])
        return [int(w) for w in out.split()]

    def wait_window(self, title_regex, timeout=20):
        return wait_for(lambda: (self.visible_windows(title_regex) or [None])[0], timeout,
                        message=f"a visible window named {title_regex}")

    def prop(self, window, name):
        return self.x(["xprop", "-id", str(window), name])

    def net_wm_state(self, window):
        return self.prop(window, "_NET_WM_STATE")

    def title(self, window):
        out = self.prop(window, "_NET_WM_NAME")
        m = re.search(r'= "(.*)"\s*$', out, re.S)
        return json.loads('"' + m.group(1) + '"') if m else None

    def geometry(self, window):
        """(x, y, width, height) of the window's client area on the screen."""
        info = self.x(["xwininfo", "-id", str(window)], check=True)
        fields = ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
        return tuple(int(re.search(rf"{f}:\s+(-?\d+)", info).group(1)) for f in fields)

    def frame(self, window):
        """(x, y, width, height) of the window with the frame the window manager drew around it."""
        x, y, width, height = self.geometry(window)
        extents = re.findall(r"\d+", self.prop(window, "_NET_FRAME_EXTENTS").split("=")[-1])
        left, right, top, bottom = (map(int, extents) if len(extents) == 4 else (0, 0, 0, 0))
        return x - left, y - top, width + left + right, height + top + bottom

    def work_area(self):
        """(x, y, width, height) of the screen less the panels: where a maximized window goes."""
        area = self.x(["xprop", "-root", "_NET_WORKAREA"]).split("=")[-1]
        return tuple(int(n) for n in re.findall(r"\d+", area)[:4])

    def share_of_colour(self, screenshot, rect, colour):
        """The share (0 to 1) of the pixels in `rect` (x, y, width, height) of a screenshot that
        have `colour` ("#rrggbb")."""
        x, y, width, height = rect
        out = subprocess.run(["convert", screenshot, "-crop", f"{width}x{height}+{x}+{y}",
                              "+repage", "-fill", "black", "+opaque", colour, "-fill", "white",
                              "-opaque", colour, "-format", "%[fx:mean]", "info:"],
                             capture_output=True, text=True, timeout=30, check=True).stdout
        return float(out)

    def key(self, *keys, window=None):
        argv = ["xdotool", "key"]
        if window is not None:
            argv += ["--window", str(window)]
        self.x(argv + list(keys), check=True)

    def screenshot(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.x(["import", "-window", "root", path])
        return path

    def focus_another_program(self, test):
        """Starts another X client, gives its window the focus and returns the window; the
        program ends with the test."""
        other = subprocess.Popen(["xmessage", "-geometry", "+20+20", "another program"],
                                 env=self.env, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        test.addCleanup(other.wait)
        test.addCleanup(other.terminate)
        window = int(wait_for(
            lambda: self.x(["xdotool", "search", "--onlyvisible", "--class", "Xmessage"])
            .split()[:1], message="the other window")[0])
        self.x(["xdotool", "windowactivate", "--sync", str(window)], check=True)
        return window


class Client:
    """The real binary, started in a Desktop. stderr is kept for the test to read."""

    def __init__(self, desktop, args=(), env=None, binary=None):
        self.desktop = desktop
        self.stderr_path = os.path.join(desktop.home, "client-stderr.txt")
        run_env = dict(desktop.env)
        run_env.update(env or {})
        self.stderr_file = open(self.stderr_path, "wb")
        self.proc = subprocess.Popen([binary or BINARY, *args], env=run_env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=self.stderr_file, start_new_session=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        if self.proc.poll() is None:
            with contextlib.suppress(ProcessLookupError):
                os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                with contextlib.suppress(ProcessLookupError):
                    os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
        self.stderr_file.close()

    def wait_exit(self, timeout=15):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the client did not exit within {timeout}s")

    def running(self):
        return self.proc.poll() is None

    def stderr(self):
        self.stderr_file.flush()
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")


class E2ETest(unittest.TestCase):
    """Base for end-to-end tests: `self.desktop`, `self.portal`, `self.start_client()`. A failing
    test leaves a screenshot under <build>/e2e-artifacts/."""

    with_bus = True

    def setUp(self):
        if not BINARY:
            self.skipTest("QB_BINARY is not set")
        self._stack = contextlib.ExitStack()
        # Registered first: a desktop that fails to start must not leave the portal's port bound.
        self.addCleanup(self._stack.close)
        self.portal = self._stack.enter_context(Portal())
        self.desktop = self._stack.enter_context(Desktop(with_bus=self.with_bus))

    @contextlib.contextmanager
    def on_desktop(self, wm):
        """Runs the body on a desktop of its own with the window manager `wm`: `self.desktop` is
        that one meanwhile, and what the body starts ends with it. For tables of window managers:
        `with self.subTest(wm=wm), self.on_desktop(wm):`."""
        outer = self._stack, self.desktop
        self.portal.forget()  # what the client of a previous desktop asked for and reported
        try:
            with contextlib.ExitStack() as self._stack:
                self.desktop = self._stack.enter_context(Desktop(with_bus=self.with_bus, wm=wm))
                try:
                    yield self.desktop
                except BaseException:
                    with contextlib.suppress(Exception):
                        self.keep_screenshot(f"FAILED-{self.id()}-{wm}")
                    raise
        finally:
            self._stack, self.desktop = outer

    def while_desktop_lasts(self, stop):
        """Calls `stop` before the current desktop ends: for helpers started on it."""
        self._stack.callback(stop)

    def start_client(self, *args, env=None):
        client = Client(self.desktop, args, env)
        self.while_desktop_lasts(client.stop)
        return client

    def start_and_wait_for_window(self, *args, env=None, title="^Quellbrand$"):
        client = self.start_client(*args, env=env)
        window = self.desktop.wait_window(title)
        return client, window

    def keep_screenshot(self, name):
        return self.desktop.screenshot(os.path.join(ARTIFACTS, f"{name}.png"))

    def tearDown(self):
        # Runs before the cleanups, so the desktop is still there for a screenshot of a failure.
        outcome = getattr(self, "_outcome", None)
        if outcome is not None and not outcome.success:
            with contextlib.suppress(Exception):
                self.keep_screenshot(f"FAILED-{self.id()}")


def main():
    unittest.main(verbosity=2)
