"""The full-screen hot keys: F11 toggles full screen and Escape leaves it, system-wide, from the
first game ("rtime=") page on."""

import contextlib
import json
import os
import queue
import subprocess
import threading
import time

from harness import BUILD_DIR, E2ETest, game_page, main, wait_for
from page_steering import Steering

START = "/game/play/?id=595&unid=kewt"
GAME = "/game/server/?rtime=1&domain=s12"

PROBE = os.path.join(BUILD_DIR, "shortcut_probe")

# Another X client that tries to grab a key (argv[1], a key-sym name) on the root window, as a
# program holding the key would. It prints "grabbed" or "refused" and keeps what it got until
# its standard input closes.
GRAB_KEY = r"""
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XStringToKeysym.restype = ctypes.c_ulong
x.XStringToKeysym.argtypes = [ctypes.c_char_p]
x.XKeysymToKeycode.restype = ctypes.c_ubyte
x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XGrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_ulong,
                       ctypes.c_int, ctypes.c_int, ctypes.c_int]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
errors = []
on_error = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
    lambda display, event: errors.append(1) or 0)
x.XSetErrorHandler(on_error)
display = x.XOpenDisplay(None)
keycode = x.XKeysymToKeycode(display, x.XStringToKeysym(sys.argv[1].encode()))
GRAB_MODE_ASYNC = 1
x.XGrabKey(display, keycode, 0, x.XDefaultRootWindow(display), 1, GRAB_MODE_ASYNC,
           GRAB_MODE_ASYNC)
x.XSync(display, 0)
print("refused" if errors else "grabbed", flush=True)
sys.stdin.read()
"""


class Rival:
    """Another program that grabs a key, for as long as the test lets it."""

    def __init__(self, test, keysym):
        self.proc = subprocess.Popen(["python3", "-c", GRAB_KEY, keysym], env=test.desktop.env,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        test.addCleanup(self.let_go)
        self.outcome = self.proc.stdout.readline().strip()

    def let_go(self):
        if not self.proc.stdin.closed:
            self.proc.stdin.close()
            self.proc.wait(timeout=10)
            self.proc.stdout.close()


class Probe:
    """The hot-key plug-in alone, driven through its page commands (see shortcut_probe.cpp)."""

    def __init__(self, test, *keys):
        self.proc = subprocess.Popen([PROBE, *keys], env=test.desktop.env,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        test.addCleanup(self.stop)

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\n"))

    def stop(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=10)
        self.reader.join(timeout=10)
        self.proc.stdout.close()

    def line(self, timeout=10):
        return self.lines.get(timeout=timeout)

    def quiet(self, seconds=1.0):
        with contextlib.suppress(queue.Empty):
            return self.lines.get(timeout=seconds)
        return None

    def call(self, command, payload):
        self.proc.stdin.write(json.dumps({"command": command, "payload": payload}) + "\n")
        self.proc.stdin.flush()
        return self.line()


class HotkeyTest(E2ETest):
    def setUp(self):
        super().setUp()
        self.steering = Steering(self.portal)

    def fullscreen(self, window):
        return "_NET_WM_STATE_FULLSCREEN" in self.desktop.net_wm_state(window)

    def expect_fullscreen(self, window, on, after):
        wait_for(lambda: self.fullscreen(window) == on,
                 message=f"full screen {'on' if on else 'off'} after {after}")

    def expect_no_change(self, window, on, after, settle=1.0):
        time.sleep(settle)
        self.assertEqual(self.fullscreen(window), on, f"full screen changed after {after}")

    def press(self, window, steps):
        """Presses each key in turn and waits for full screen to be on or off as given (None:
        a lock key, no change expected)."""
        for step, (key, on) in enumerate(steps):
            self.desktop.key(key)
            if on is not None:
                self.expect_fullscreen(window, on, f"{key} (step {step})")

    def test_f11_toggles_and_escape_leaves_full_screen_from_the_first_game_page_on(self):
        client, window = self.start_and_wait_for_window()
        self.steering.state_of(START)

        # Before the first game page the keys are nobody's: F11 reaches the page and does nothing.
        self.desktop.key("F11")
        wait_for(lambda: ("F11", False) in self.steering.keys_seen(), message="F11 in the page")
        self.expect_no_change(window, False, "F11 before the game page")

        self.steering.go(GAME)
        self.press(window, [("F11", True), ("F11", False), ("F11", True), ("Escape", False)])
        self.desktop.key("Escape")
        self.expect_no_change(window, False, "Escape while not in full screen")

        # Held down long enough to repeat, F11 toggles once.
        self.desktop.x(["xdotool", "keydown", "F11"], check=True)
        time.sleep(1.5)
        self.desktop.x(["xdotool", "keyup", "F11"], check=True)
        self.expect_fullscreen(window, True, "F11 held down")
        self.expect_no_change(window, True, "F11 held down")

        # Caps Lock and Num Lock, alone or together, do not keep the keys from acting.
        self.press(window, [("Escape", False), ("Num_Lock", None), ("F11", True),
                            ("Caps_Lock", None), ("F11", False), ("Num_Lock", None),
                            ("F11", True), ("Escape", False), ("Caps_Lock", None)])

        # Shift+F11 is not grabbed: it goes to the page. The grabbed keys never reached it.
        self.desktop.key("shift+F11")
        wait_for(lambda: ("F11", True) in self.steering.keys_seen(),
                 message="Shift+F11 in the page")
        self.expect_no_change(window, False, "Shift+F11", settle=0.5)
        self.assertEqual(self.steering.keys_seen().count(("F11", False)), 1)
        self.assertNotIn(("Escape", False), self.steering.keys_seen())
        self.assertTrue(client.running())

    def test_f11_acts_while_another_window_has_the_focus(self):
        client, window = self.start_and_wait_for_window()
        self.steering.state_of(START)
        self.steering.go(GAME)
        other_window = self.desktop.focus_another_program(self)
        self.assertEqual(int(self.desktop.x(["xdotool", "getactivewindow"])), other_window)

        self.desktop.key("F11")
        self.expect_fullscreen(window, True, "F11 with another window focused")
        self.desktop.key("Escape")
        self.expect_fullscreen(window, False, "Escape with another window focused")
        self.assertTrue(client.running())

    def test_a_key_another_program_holds_is_reported_and_the_title_set_once(self):
        holder = Rival(self, "F11")
        self.assertEqual(holder.outcome, "grabbed")

        client, window = self.start_and_wait_for_window()
        self.steering.state_of(START)
        self.steering.go(GAME)
        titled = wait_for(lambda: (t := self.desktop.title(window)).startswith("双线12服") and t,
                          message="the server title")
        wait_for(lambda: "F11" in client.stderr(), message="the report of the refused key")
        self.assertRegex(client.stderr(), r"F11 .*another program")
        self.desktop.key("F11")
        self.expect_no_change(window, False, "F11 held by another program")

        # The next game page does not wrap the title again; it tries the keys again.
        self.steering.go("/game/server/?rtime=2&domain=s99")
        wait_for(lambda: client.stderr().count("could not be registered") >= 3,
                 message="another try at the next game page")
        self.assertEqual(self.desktop.title(window), titled)

        # Once the other program lets go, the next game page gets the keys.
        holder.let_go()
        self.steering.go("/game/server/?rtime=3&domain=s7")
        self.desktop.key("F11")
        self.expect_fullscreen(window, True, "F11 once the other program let it go")
        self.assertEqual(self.desktop.title(window), titled)
        self.assertTrue(client.running())


class ShortcutPluginTest(E2ETest):
    """The plug-in's page commands and set-up, on the real grabs of an X server."""

    def test_page_commands_register_query_and_unregister_real_grabs(self):
        probe = Probe(self)
        self.assertEqual(probe.line(), "ready")
        self.assertEqual(probe.call("is_registered", {"shortcut": "F11"}), "ok false")
        self.assertEqual(probe.call("register", {"shortcuts": ["f11", "ctrl+shift+a"]}), "ok null")
        self.assertEqual(probe.call("is_registered", {"shortcut": "F11"}), "ok true")
        self.assertEqual(Rival(self, "F11").outcome, "refused")

        self.desktop.key("ctrl+shift+a")
        self.assertEqual([probe.line(), probe.line()],
                         ["pressed Ctrl+Shift+A", "released Ctrl+Shift+A"])
        # A held key is one press and one release.
        self.desktop.x(["xdotool", "keydown", "F11"], check=True)
        time.sleep(1.2)
        self.desktop.x(["xdotool", "keyup", "F11"], check=True)
        self.assertEqual([probe.line(), probe.line()], ["pressed F11", "released F11"])
        self.assertIsNone(probe.quiet())

        self.assertEqual(probe.call("register", {"shortcut": "F11"}),
                         'error "F11 is already registered"')
        # A bad name, or a key another program holds, registers nothing of the call.
        self.assertEqual(probe.call("register", {"shortcuts": ["f10", "nokey"]}),
                         'error "\\"nokey\\" is not a key name"')
        self.assertEqual(Rival(self, "F12").outcome, "grabbed")
        self.assertEqual(probe.call("register", {"shortcuts": ["f10", "f12"]}),
                         'error "the key F12 is already taken by another program"')
        self.assertEqual(probe.call("is_registered", {"shortcut": "f10"}), "ok false")
        self.assertEqual(Rival(self, "F10").outcome, "grabbed")

        self.assertEqual(probe.call("unregister", {"shortcuts": ["f11"]}), "ok null")
        self.assertEqual(probe.call("is_registered", {"shortcut": "f11"}), "ok false")
        self.assertEqual(Rival(self, "F11").outcome, "grabbed")
        self.assertEqual(probe.call("register_all", {}), "unhandled")

    def test_a_held_key_fails_the_set_up_which_lets_go_of_the_keys_before_it(self):
        self.assertEqual(Rival(self, "Escape").outcome, "grabbed")
        probe = Probe(self, "f11", "escape")
        self.assertEqual(probe.line(),
                         "setup failed: the key Escape is already taken by another program")
        self.assertEqual(Rival(self, "F11").outcome, "grabbed")
        self.assertEqual(probe.call("is_registered", {"shortcut": "f11"}),
                         'error "the hot-key plug-in is not set up"')


# Calls the plug-in's page interface and reports each outcome.
PAGE_INTERFACE_CALLS = """<script>
window.addEventListener('load', async () => {
  const keys = window.__SHELL__.globalShortcut;
  const outcome = (promise) => promise.then((v) => ({ok: true, value: v}),
                                            (e) => ({ok: false, value: String(e)}));
  report('calls', {register: await outcome(keys.register(['F11'])),
                   unregister: await outcome(keys.unregister('F11')),
                   isRegistered: await outcome(keys.isRegistered('F11'))});
});
</script>"""


class PageInterfaceTest(E2ETest):
    def test_a_portal_page_reaches_the_commands_and_is_refused(self):
        self.portal.pages["/game/play/"] = game_page(extra=PAGE_INTERFACE_CALLS)
        client, _ = self.start_and_wait_for_window()
        calls = wait_for(lambda: self.portal.reports_of("calls"), timeout=30,
                         message="the page's report")[0]["data"]
        for name, command in (("register", "register"), ("unregister", "unregister"),
                              ("isRegistered", "is_registered")):
            self.assertEqual(calls[name], {"ok": False, "value":
                             f"Command plugin:global-shortcut|{command} not allowed by ACL"})


if __name__ == "__main__":
    main()
