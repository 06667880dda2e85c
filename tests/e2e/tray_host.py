"""The desktop's side of the tray for end-to-end tests: a notification area (the watcher stub)
and gdbus acting as the tray host that reads the item, opens its menu and clicks."""

import json
import os
import subprocess
import threading

from harness import wait_for

WATCHER_STUB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "watcher_stub.py")
SYSTEM_PYTHON = "/usr/bin/python3"  # the one with Debian's GObject bindings
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"


class Watcher:
    """The watcher stub on the desktop's session bus; collects the items that register. With
    `host=False` no panel is registered with it, so it shows nothing."""

    def __init__(self, desktop, host=True):
        argv = ["/usr/bin/python3", WATCHER_STUB] + ([] if host else ["--no-host"])
        self.proc = subprocess.Popen(argv, env=desktop.env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                     start_new_session=True)
        self.lines = []
        self._lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()
        wait_for(lambda: "ready" in self.output(), message="the watcher stub to own its name")

    def _read(self):
        for line in self.proc.stdout:
            with self._lock:
                self.lines.append(line.strip())

    def output(self):
        with self._lock:
            return list(self.lines)

    def registrations(self):
        """(bus name, object path) of every registration, in order."""
        return [tuple(line.split()[1:3]) for line in self.output()
                if line.startswith("registered ")]

    def wait_registration(self, timeout=20):
        return wait_for(lambda: (self.registrations() or [None])[-1], timeout,
                        message="an item to register with the watcher")

    def set_host(self, on):
        """A panel registers with the watcher (on) or quits (off)."""
        line = "host on" if on else "host off"
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        wait_for(lambda: line in self.output(), message=f"the watcher to say {line}")

    def kill(self):
        """Ends the watcher as a crash does, without a word."""
        self.proc.kill()
        self.proc.wait(timeout=10)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)
        self.proc.stdin.close()
        self.proc.stdout.close()


def gdbus(desktop, *args, check=True):
    r = subprocess.run(["gdbus", *args], env=desktop.env, stdin=subprocess.DEVNULL,
                       capture_output=True, text=True, timeout=30)
    if check and r.returncode != 0:
        raise AssertionError(f"gdbus {' '.join(args)} failed: {r.stderr}")
    return r.stdout


# Reads gdbus's text form of a reply into JSON: tuples and arrays become lists.
TO_JSON = ("import json, sys\n"
           "from gi.repository import GLib\n"
           "print(json.dumps(GLib.Variant.parse(None, sys.stdin.read(), None, None).unpack()))")


def parse_reply(text):
    r = subprocess.run([SYSTEM_PYTHON, "-c", TO_JSON], input=text, capture_output=True, text=True,
                       timeout=30, check=True)
    return json.loads(r.stdout)


def bus_names(desktop):
    out = gdbus(desktop, "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.ListNames")
    return parse_reply(out)[0]


class TrayHost:
    """gdbus as the tray host of one registered item."""

    def __init__(self, desktop, registration):
        self.desktop = desktop
        self.service, self.path = registration

    def call(self, path, method, *args):
        out = gdbus(self.desktop, "call", "--session", "--dest", self.service, "--object-path",
                    path, "--method", method, "--", *[str(a) for a in args])
        return parse_reply(out)

    def prop(self, name):
        return self.call(self.path, "org.freedesktop.DBus.Properties.Get", ITEM, name)[0]

    def menu_path(self):
        return self.prop("Menu")

    def menu(self):
        """The top-level menu entries as dictionaries of their properties and their "id"."""
        _, (_, _, children) = self.call(self.menu_path(), f"{MENU}.GetLayout", 0, -1, "[]")
        return [dict(props, id=entry_id) for entry_id, props, _ in children]

    def entry(self, label):
        return next(e for e in self.menu() if e.get("label") == label)

    def choose(self, label):
        """Clicks the entry with this label, as a host does when the player picks it."""
        self.call(self.menu_path(), f"{MENU}.Event", self.entry(label)["id"], "clicked", "<0>", 0)

    def ticked(self, label):
        return self.entry(label).get("toggle-state") == 1

    def activate(self, x=10, y=10):
        self.call(self.path, f"{ITEM}.Activate", x, y)

    def secondary_activate(self, x=10, y=10):
        self.call(self.path, f"{ITEM}.SecondaryActivate", x, y)

    def context_menu(self, x, y):
        self.call(self.path, f"{ITEM}.ContextMenu", x, y)
