"""Pages' dialogs: alert and confirm on a game portal page, and the dialog plug-in's page commands
on a real display."""

import json
import os
import queue
import subprocess
import threading
import time

from accessible_dialogs import read_dialogs
from harness import BUILD_DIR, E2ETest, game_page, main, wait_for

PROBE = os.path.join(BUILD_DIR, "dialog_probe")

# Calls alert and confirm as a page does and reports what came back.
PORTAL_DIALOGS = """
<script>
window.addEventListener('load', async () => {
  const started = performance.now();
  const alerted = alert('提示');
  const alertMs = performance.now() - started;
  const answer = confirm('确定吗?');
  let outcome;
  try { outcome = {ok: true, value: await answer}; }
  catch (e) { outcome = {ok: false, value: e}; }
  report('dialogs', {alerted: typeof alerted, alertMs: alertMs,
                     confirmIsPromise: answer instanceof Promise, confirm: outcome,
                     shellDialog: Object.keys(window.__SHELL__.dialog).sort()});
});
</script>
"""


class PortalPageDialogTest(E2ETest):
    def test_alert_shows_nothing_and_confirm_is_refused_on_a_portal_page(self):
        self.portal.pages["/game/play/"] = game_page(extra=PORTAL_DIALOGS)
        client, _ = self.start_and_wait_for_window(env={"NO_AT_BRIDGE": "0"})
        seen = wait_for(lambda: self.portal.reports_of("dialogs"), timeout=30,
                        message="the page's dialog report")[0]["data"]
        # alert returns at once, without waiting for a dialog; confirm gives a promise.
        self.assertEqual(seen["alerted"], "undefined")
        self.assertLess(seen["alertMs"], 500)
        self.assertTrue(seen["confirmIsPromise"])
        self.assertEqual(seen["confirm"],
                         {"ok": False, "value": "Command plugin:dialog|confirm not allowed by ACL"})
        self.assertEqual(seen["shellDialog"], ["ask", "confirm", "message"])
        time.sleep(1)
        self.assertEqual(read_dialogs(client.proc.pid, self.desktop.env), [])
        self.assertTrue(client.running())


class DialogProbe:
    """The dialog plug-in alone, driven through its page commands (see dialog_probe.cpp)."""

    def __init__(self, test):
        env = dict(test.desktop.env, NO_AT_BRIDGE="0", LC_ALL="C.UTF-8", LANGUAGE="")
        self.desktop = test.desktop
        self.proc = subprocess.Popen([PROBE], env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        test.addCleanup(self.stop)
        assert self.line() == "ready"

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\n"))

    def stop(self):
        if not self.proc.stdin.closed:
            self.proc.stdin.close()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.reader.join(timeout=10)
        self.proc.stdout.close()

    def line(self, timeout=15):
        return self.lines.get(timeout=timeout)

    def send(self, id, command, payload):
        self.proc.stdin.write(json.dumps({"id": id, "command": command, "payload": payload}) + "\n")
        self.proc.stdin.flush()

    def no_answer_for(self, seconds):
        try:
            return self.lines.get(timeout=seconds)
        except queue.Empty:
            return None

    def dialogs(self):
        return read_dialogs(self.proc.pid, self.desktop.env)

    def wait_dialogs(self, count):
        def ready():
            dialogs = self.dialogs()
            return dialogs if len(dialogs) == count and all(d["buttons"] for d in dialogs) else None
        return wait_for(ready, message=f"{count} open dialog(s)")


class DialogCommandTest(E2ETest):
    def test_each_command_shows_its_dialog_and_answers_when_it_closes(self):
        probe = DialogProbe(self)
        cases = [
            # command, payload, buttons shown, the player's answer, the reply
            ("confirm", {"message": "<b>粗</b> & 100%s", "title": "问题", "kind": "error",
                         "okLabel": "_保存", "cancelLabel": "放弃"},
             ["_保存", "放弃"], ("Return",), "ok true"),
            ("confirm", {"message": "m"}, ["OK", "Cancel"], ("Tab", "Return"), "ok false"),
            ("ask", {"message": "m", "kind": "warning"}, ["Yes", "No"], ("Escape",),
             "ok false"),
            ("ask", {"message": "m"}, ["Yes", "No"], ("Return",), "ok true"),
            ("message", {"message": "m"}, ["OK"], ("Return",), "ok true"),
            ("message", {"message": "m"}, ["OK"], ("--clearmodifiers", "alt+F4"), "ok false"),
        ]
        for n, (command, payload, buttons, keys, reply) in enumerate(cases):
            with self.subTest(command=command, payload=payload, keys=keys):
                probe.send(str(n), command, payload)
                dialog = probe.wait_dialogs(1)[0]
                self.assertEqual([b["name"] for b in dialog["buttons"]], buttons)
                self.assertTrue(dialog["buttons"][0]["default"])
                # Text and labels are shown as written: no markup, format or mnemonic.
                self.assertEqual(dialog["texts"], [payload["message"]])
                if "title" in payload:
                    self.assertTrue(self.desktop.visible_windows(f"^{payload['title']}$"))
                self.assertIsNone(probe.no_answer_for(0.3), "answered before the dialog closed")
                self.desktop.key(*keys)
                self.assertEqual(probe.line(), f"{n} {reply}")
                wait_for(lambda: probe.dialogs() == [], message="the dialog gone")

    def test_dialogs_do_not_wait_for_each_other(self):
        probe = DialogProbe(self)
        probe.send("first", "confirm", {"message": "first", "title": "First"})
        probe.wait_dialogs(1)
        probe.send("second", "ask", {"message": "second", "title": "Second"})
        probe.wait_dialogs(2)
        second = self.desktop.wait_window("^Second$")
        self.desktop.x(["xdotool", "windowactivate", "--sync", str(second)], check=True)
        self.desktop.key("Return")
        self.assertEqual(probe.line(), "second ok true")
        self.assertEqual([d["texts"] for d in probe.wait_dialogs(1)], [["first"]])
        first = self.desktop.wait_window("^First$")
        self.desktop.x(["xdotool", "windowactivate", "--sync", str(first)], check=True)
        self.desktop.key("Escape")
        self.assertEqual(probe.line(), "first ok false")

    def test_malformed_and_unknown_commands_show_no_dialog(self):
        probe = DialogProbe(self)
        for n, (command, payload, reply) in enumerate([
                ("confirm", {"message": 5},
                 'error "invalid args for command `confirm`: `message` must be a text"'),
                ("message", {}, 'error "invalid args for command `message`: missing required '
                                'key `message`"'),
                ("ask", {"message": "m", "kind": "fatal"},
                 'error "invalid args for command `ask`: `kind` must be \\"info\\", '
                 '\\"warning\\" or \\"error\\""'),
                ("open", {}, "unhandled")]):
            with self.subTest(command=command, payload=payload):
                probe.send(str(n), command, payload)
                self.assertEqual(probe.line(), f"{n} {reply}")
        self.assertEqual(probe.dialogs(), [])


if __name__ == "__main__":
    main()
