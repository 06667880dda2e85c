"""Desktop notifications from the application's own page: a notification server that never
answers leaves the window, its page and the tray working, and the page's promise settles when
the call fails or the server answers."""

import os
import time

from harness import E2ETest, game_page, main, wait_for
from inspector import PageInspector, free_port
from notification_server import NotificationServer
from tray_host import TrayHost, Watcher

START_PAGE = "shell://localhost/index.html"
TO_START_PAGE = f"""<script>
window.addEventListener('load', () => setTimeout(() => {{ location.href = '{START_PAGE}'; }}, 300));
</script>"""

# Sends a notification and keeps how its promise settled in window.__qbNotified[key].
SEND = """(() => {{
  window.__qbNotified = window.__qbNotified || {{}};
  window.__SHELL__.notification.sendNotification({{title: {title!r}, body: '双线一区 20:00 开启'}})
    .then(v => window.__qbNotified[{key!r}] = {{ok: v === undefined ? null : v}},
          e => window.__qbNotified[{key!r}] = {{error: String(e)}});
  return 0;
}})()"""

# How long a call the player waits on may take while a notification is outstanding: generous for
# a loaded machine or a sanitizer build, far below the 25 s a call waits for its answer.
RESPONSIVE_S = 5.0


class NotificationTest(E2ETest):
    def record_file(self, name):
        return os.path.join(self.desktop.home, name)

    def settled(self, page, key):
        return page.evaluate(f"(window.__qbNotified || {{}})[{key!r}] || null")

    def timed(self, action):
        started = time.monotonic()
        value = action()
        return value, time.monotonic() - started

    def test_a_server_that_never_answers_freezes_nothing(self):
        hung = NotificationServer(self.desktop, self.record_file("hung.jsonl"), never_answer=True)
        self.addCleanup(hung.stop)
        watcher = Watcher(self.desktop)
        self.addCleanup(watcher.stop)
        self.portal.pages["/game/play/"] = game_page(extra=TO_START_PAGE)
        port = free_port()
        self.start_client(env={"WEBKIT_INSPECTOR_HTTP_SERVER": f"127.0.0.1:{port}"})
        page = PageInspector(port, START_PAGE, timeout=30)
        self.addCleanup(page.close)
        wait_for(lambda: page.evaluate("document.readyState") == "complete",
                 message="the start page loaded")
        tray = TrayHost(self.desktop, watcher.wait_registration())

        # Two notifications the server takes and never answers.
        page.evaluate(SEND.format(title="开服提醒", key="first"))
        page.evaluate(SEND.format(title="活动提醒", key="second"))
        wait_for(lambda: len(hung.shown()) == 2, message="both notifications sent")

        # Meanwhile the tray, the window and the page answer at once.
        menu, took = self.timed(tray.menu)
        self.assertEqual([e["label"] for e in menu], ["全屏模式", "静音模式", "刷新", "退出"])
        self.assertLess(took, RESPONSIVE_S, "the tray menu answered at once")
        invoke = "window.__SHELL__.core.invoke"
        answer, took = self.timed(lambda: page.settle(f"{invoke}('plugin:window|title')"))
        self.assertEqual(answer, {"ok": "Quellbrand"})
        self.assertLess(took, RESPONSIVE_S, "the window answered at once")
        self.assertIsNone(self.settled(page, "first"), "still waiting for the server")
        self.assertIsNone(self.settled(page, "second"), "still waiting for the server")

        # The server goes away without answering: both calls fail and the page is told.
        hung.stop()
        for key in ("first", "second"):
            outcome = wait_for(lambda: self.settled(page, key), message=f"the {key} call failed")
            self.assertIn("the notification could not be shown: ", outcome.get("error", ""))

        # A server that answers: the page's promise resolves once it has.
        server = NotificationServer(self.desktop, self.record_file("shown.jsonl"))
        self.addCleanup(server.stop)
        page.evaluate(SEND.format(title="开服提醒", key="third"))
        self.assertEqual(wait_for(lambda: self.settled(page, "third"),
                                  message="the notification answered"), {"ok": None})
        self.assertEqual(server.shown(),
                         [{"summary": "开服提醒", "body": "双线一区 20:00 开启", "icon": ""}])


if __name__ == "__main__":
    main()
