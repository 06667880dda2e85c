"""The built-in start page and the plug-ins' page scripts, on the real client: the start page
served on the application's own scheme and its greeting, and what a game portal page and the
application's own page get from alert, confirm, notifications and links that open a new window.

Opening an address and showing a notification are observed from outside: a stand-in xdg-open
first on PATH records its arguments, and a stand-in notification server on the session bus
records what it is asked to show. The built-in page cannot be served by the test, so it is
read and driven through the web engine's remote inspector (see inspector.py)."""

import os
import re
import subprocess
import time

from harness import E2ETest, game_page, main, wait_for
from inspector import PageInspector, free_port
from notification_server import NotificationServer

START_PAGE = "shell://localhost/index.html"
MDN = "https://developer.mozilla.org/en-US/docs/Web/JavaScript"

# A portal page that goes on to the built-in start page, as any page of the window may.
TO_START_PAGE = f"""<script>
window.addEventListener('load', () => setTimeout(() => {{ location.href = '{START_PAGE}'; }}, 300));
</script>"""

# A portal page with links that open a new window; it reports where they are and, for every
# click, whether the click's own navigation was cancelled.
PORTAL_LINKS = """
<a id="web" href="https://www.example.org/news" target="_blank"
   style="position:fixed;left:100px;top:200px;padding:20px;background:#fff">活动公告</a>
<a id="mail" href="mailto:support@example.org" target="_blank"
   style="position:fixed;left:100px;top:300px;padding:20px;background:#fff"><b>联系客服</b></a>
<script>
window.addEventListener('load', () => {
  const box = (id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  };
  window.addEventListener('click', (e) => report('click', {
    link: e.target.closest('a') && e.target.closest('a').id,
    cancelled: e.defaultPrevented, page: location.href}));
  report('links', {web: box('web'), mail: box('mail'), page: location.href});
});
</script>"""

# A portal page that tries notifications, alert and confirm and reports what it got.
PORTAL_CALLS = """<script>
async function settle(promise) {
  try { return {ok: await promise}; } catch (e) { return {error: String(e)}; }
}
window.addEventListener('load', async () => {
  const before = Notification.permission;
  let readonly = null;
  try { Notification.permission = 'granted'; } catch (e) { readonly = e.message; }
  new Notification('门户通知', {body: '不应显示'});
  const asked = await settle(Notification.requestPermission());
  const replaced = !String(window.confirm).includes('[native code]');
  const result = {before: before, readonly: readonly, asked: asked,
                  after: Notification.permission, dialogsReplaced: replaced};
  if (replaced) {
    const started = Date.now();
    result.alert = typeof window.alert('门户提示');
    const answer = window.confirm('门户确认?');
    result.confirmIsPromise = answer instanceof Promise;
    result.confirm = await settle(answer);
    result.dialogMs = Date.now() - started;
  }
  report('calls', result);
});
</script>"""


class PagesTest(E2ETest):
    def setUp(self):
        super().setUp()
        bin_dir = os.path.join(self.desktop.home, "bin")
        os.makedirs(bin_dir)
        self.opened_file = os.path.join(self.desktop.home, "opened.txt")
        fake = os.path.join(bin_dir, "xdg-open")
        with open(fake, "w") as f:
            f.write('#!/bin/sh\nprintf "%s\\n" "$#:$*" >> "$QB_OPENED"\n')
        os.chmod(fake, 0o755)
        self.client_env = {"PATH": bin_dir + os.pathsep + self.desktop.env["PATH"],
                           "QB_OPENED": self.opened_file}
        self.notifications = NotificationServer(
            self.desktop, os.path.join(self.desktop.home, "notified.jsonl"))
        self.addCleanup(self.notifications.stop)

    def opened(self):
        try:
            with open(self.opened_file) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def notified(self):
        return self.notifications.shown()

    def client_windows(self, client):
        out = self.desktop.x(["xdotool", "search", "--onlyvisible", "--pid", str(client.proc.pid)])
        return sorted(int(w) for w in out.split())

    def client_origin(self, window):
        # xwininfo, not xdotool getwindowgeometry: the latter counts the frame twice.
        out = self.desktop.x(["xwininfo", "-id", str(window)], check=True)
        x = re.search(r"Absolute upper-left X:\s+(-?\d+)", out)
        y = re.search(r"Absolute upper-left Y:\s+(-?\d+)", out)
        return int(x.group(1)), int(y.group(1))

    def start_client_window(self, env):
        """The client and its main window, found by the client's process id."""
        client = self.start_client(env=env)
        window = wait_for(lambda: self.client_windows(client), timeout=20,
                          message="the client's window")[0]
        return client, window

    def click(self, window, x, y):
        left, top = self.client_origin(window)
        self.desktop.x(["xdotool", "mousemove", "--sync", str(left + int(x)), str(top + int(y)),
                        "click", "1"], check=True)

    def wait_drawn(self, name, window, band, blank=False):
        """Keeps a screenshot once the band of the page (top and height) shows something, or
        with `blank` nothing: the web view paints a little after the page changes, more so on a
        busy machine."""
        left, top = self.client_origin(window)
        width = int(self.desktop.x(["xwininfo", "-id", str(window)]).split("Width:")[1].split()[0])
        region = f"{width}x{band[1]}+{left}+{top + band[0]}"

        def shown():
            path = self.keep_screenshot(name)
            colours = subprocess.run(["convert", path, "-crop", region, "-format", "%k", "info:"],
                                     capture_output=True, text=True).stdout.strip()
            return (colours == "1") == blank and path
        return wait_for(shown, timeout=15, interval=0.5, message="the page drawn")

    def start_on_start_page(self):
        """The client, its window and an inspector on its built-in start page."""
        self.portal.pages["/game/play/"] = game_page(extra=TO_START_PAGE)
        port = free_port()
        env = dict(self.client_env, WEBKIT_INSPECTOR_HTTP_SERVER=f"127.0.0.1:{port}")
        client, window = self.start_client_window(env)
        page = PageInspector(port, START_PAGE, timeout=30)
        self.addCleanup(page.close)
        wait_for(lambda: page.evaluate("document.readyState") == "complete",
                 message="the start page loaded")
        return client, window, page

    # --- the start page ---------------------------------------------------------------------

    def test_the_start_page_is_served_and_greets_the_typed_name(self):
        client, window, page = self.start_on_start_page()
        self.assertEqual(page.evaluate("document.title"), "Quellbrand Shell")
        # Every built-in resource loaded from the app scheme: styles applied, both logos drawn.
        self.assertEqual(page.evaluate(
            "[...document.images].map(i => i.complete && i.naturalWidth > 0).join()"),
            "true,true")
        for path, size in (("/assets/shell.svg", 'width="206" height="231"'),
                           ("/assets/javascript.svg", 'width="32" height="32"')):
            self.assertIn(size, page.settle(f"fetch('{path}').then(r => r.text())")["ok"])
        self.assertEqual(page.evaluate(
            "getComputedStyle(document.querySelector('#greet-input')).borderRadius"), "8px")
        # An unknown path of the scheme is not found.
        self.assertEqual(page.evaluate(
            "(() => { const x = new XMLHttpRequest(); x.open('GET', '/nope.html', false);"
            " x.send(); return x.status; })()"), 404)

        box = page.evaluate("(() => { const r = document.querySelector('#greet-input')"
                            ".getBoundingClientRect(); return [r.left + r.width / 2,"
                            " r.top + r.height / 2]; })()")
        self.click(window, *box)
        wait_for(lambda: page.evaluate("document.activeElement.id") == "greet-input",
                 message="the name field focused")
        self.desktop.x(["xdotool", "type", "--delay", "30", "Ada \"Lovelace\""], check=True)
        self.desktop.key("Return")
        message = wait_for(lambda: page.evaluate("document.querySelector('#greet-msg')"
                                                 ".textContent"), message="the greeting")
        self.assertEqual(message, 'Ada "Lovelace"')
        # The form's own submission was cancelled: still the start page, nothing appended.
        self.assertEqual(page.evaluate("location.href"), START_PAGE)

        # An empty name empties the message; a name in Chinese comes back as it was.
        band = page.evaluate("(() => { const r = document.querySelector('#greet-msg')"
                             ".getBoundingClientRect(); return [r.top, r.height].map(Math.ceil);"
                             " })()")
        submit = "document.querySelector('#greet-form').requestSubmit()"
        page.evaluate(f"document.querySelector('#greet-input').value = ''; {submit}")
        wait_for(lambda: page.evaluate("document.querySelector('#greet-msg').textContent") == "",
                 message="the empty greeting")
        self.wait_drawn("start-page-greeting", window, band, blank=True)
        page.evaluate(f"document.querySelector('#greet-input').value = '双线一区 玩家'; {submit}")
        wait_for(lambda: page.evaluate("document.querySelector('#greet-msg').textContent")
                 == "双线一区 玩家", message="the Chinese greeting")
        self.wait_drawn("start-page-greeting", window, band)
        self.assertTrue(client.running())

    # --- the application's own page ---------------------------------------------------------

    def test_the_own_page_opens_links_and_shows_notifications(self):
        client, window, page = self.start_on_start_page()
        # Clicking the script-language logo (a link that opens a new window) hands the address
        # to the desktop and leaves the page where it is.
        box = page.evaluate("(() => { const r = document.querySelector('.logo.vanilla')"
                            ".getBoundingClientRect(); return [r.left + r.width / 2,"
                            " r.top + r.height / 2]; })()")
        self.click(window, *box)
        self.assertEqual(wait_for(self.opened, message="xdg-open started"), [f"1:{MDN}"])
        self.assertEqual(page.evaluate("location.href"), START_PAGE)
        self.assertEqual(self.client_windows(client), [window])

        # Only web, mail and telephone addresses are opened.
        refused = page.settle("window.__SHELL__.shell.open('file:///etc/passwd')")
        self.assertIn("only http, https, mailto and tel addresses", refused["error"])
        # An address with a NUL in it is refused, not opened up to the NUL.
        refused = page.settle("window.__SHELL__.shell.open('https://example.invalid/\\0/after')")
        self.assertEqual(refused["error"], "cannot open an address with a NUL character in it")
        self.assertEqual(len(self.opened()), 1)

        # Notifications: told no until the page asks; asking is granted; a new one is shown.
        self.assertEqual(page.evaluate("Notification.permission"), "denied")
        self.assertEqual(page.settle("Notification.requestPermission()"), {"ok": "granted"})
        self.assertEqual(page.evaluate("Notification.permission"), "granted")
        page.evaluate("new Notification('开服提醒', {body: '双线一区 20:00 开启'}); 0")
        shown = wait_for(self.notified, message="the notification shown")
        self.assertEqual(shown, [{"summary": "开服提醒", "body": "双线一区 20:00 开启", "icon": ""}])

        # The shell's own plug-ins answer what they know of the application and the window.
        invoke = "window.__SHELL__.core.invoke"
        self.assertEqual(page.settle(f"{invoke}('plugin:app|name')"), {"ok": "Quellbrand"})
        self.assertEqual(page.settle(f"{invoke}('plugin:app|version')"), {"ok": "1.2.2"})
        self.assertEqual(page.settle(f"{invoke}('plugin:window|is_maximized')"), {"ok": True})
        self.assertEqual(page.settle(f"{invoke}('plugin:window|theme')"), {"ok": "dark"})
        self.assertEqual(page.settle(f"{invoke}('plugin:window|set_title', {{value: '新标题'}})"),
                         {"ok": None})
        wait_for(lambda: self.desktop.title(window) == "新标题", message="the new title")
        self.assertEqual(page.settle(f"{invoke}('plugin:window|title')"), {"ok": "新标题"})
        self.assertEqual(page.settle(f"{invoke}('plugin:menu|new')"),
                         {"error": "plugin menu not found"})
        self.assertEqual(page.settle(f"{invoke}('plugin:notification|get_active')"),
                         {"error": "Command get_active not found"})

    def test_the_positioner_moves_the_window_on_its_monitor(self):
        client, window, page = self.start_on_start_page()
        # A player restores the maximized window by double-clicking its title bar.
        wait_for(lambda: "MAXIMIZED_HORZ" in self.desktop.net_wm_state(window),
                 message="a maximized window")
        left, top = self.client_origin(window)
        self.desktop.x(["xdotool", "mousemove", "--sync", str(left + 300), str(top - 8),
                        "click", "--repeat", "2", "--delay", "80", "1"], check=True)
        wait_for(lambda: "MAXIMIZED" not in self.desktop.net_wm_state(window),
                 message="the window restored")
        positioner = "window.__SHELL__.positioner"
        self.assertEqual(page.settle(f"{positioner}.moveWindow({positioner}.Position.BottomRight)"),
                         {"ok": None})
        outer = lambda: page.settle("window.__SHELL__.core.invoke('plugin:window|outer_position')"
                                    ".then(p => window.__SHELL__.core.invoke("
                                    "'plugin:window|outer_size').then(s => [p, s]))")["ok"]
        # The frame's bottom-right corner sits at the screen's (1280 by 800, no panels).
        wait_for(lambda: (lambda p, s: (p["x"] + s["width"], p["y"] + s["height"]))(*outer())
                 == (1280, 800), message="the window at the bottom right")
        self.assertEqual(page.settle(f"{positioner}.moveWindow({positioner}.Position.TopLeft)"),
                         {"ok": None})
        wait_for(lambda: (outer()[0]["x"], outer()[0]["y"]) == (0, 0),
                 message="the window at the top left")
        self.assertIn("expected a position", page.settle(f"{positioner}.moveWindow(9)")["error"])

    def test_the_own_page_confirms_with_a_native_dialog(self):
        client, window, page = self.start_on_start_page()
        if page.evaluate("String(window.confirm).includes('[native code]')"):
            self.skipTest("the dialog plug-in gives pages no confirm yet")
        for key, expected in (("Return", True), ("Escape", False)):
            with self.subTest(key=key):
                page.evaluate("window.__answer = undefined; window.confirm('确定要领取奖励吗?')"
                              ".then(a => window.__answer = {ok: a}, e => window.__answer ="
                              " {error: String(e)}); 0")
                dialog = wait_for(lambda: [w for w in self.client_windows(client)
                                           if w != window], message="the confirm dialog")[0]
                self.keep_screenshot(f"own-page-confirm-{key}")
                self.desktop.x(["xdotool", "windowactivate", "--sync", str(dialog)])
                self.desktop.key(key)
                answer = wait_for(lambda: page.evaluate("window.__answer"),
                                  message="the confirm answer")
                self.assertEqual(answer, {"ok": expected})
                wait_for(lambda: self.client_windows(client) == [window],
                         message="the dialog gone")

    # --- a game portal page -----------------------------------------------------------------

    def test_a_portal_link_that_opens_a_new_window_does_nothing(self):
        self.portal.pages["/game/play/"] = game_page(extra=PORTAL_LINKS)
        client, window = self.start_client_window(self.client_env)
        links = wait_for(lambda: self.portal.reports_of("links"), timeout=30,
                         message="the link positions")[0]["data"]
        for name in ("web", "mail"):
            with self.subTest(link=name):
                before = len(self.portal.reports_of("click"))
                self.click(window, links[name]["x"], links[name]["y"])
                click = wait_for(lambda: self.portal.reports_of("click")[before:],
                                 message="the click report")[0]["data"]
                self.assertEqual(click["link"], name)
                self.assertTrue(click["cancelled"], "the link's own navigation is cancelled")
        time.sleep(1.5)  # time for anything the clicks might have started
        self.assertEqual(self.opened(), [], "xdg-open was never started")
        self.assertEqual(self.client_windows(client), [window])
        self.assertEqual(self.portal.requests.count("/game/play/?id=595&unid=kewt"), 1)
        self.assertTrue(client.running())

    def test_a_portal_page_gets_no_notification_alert_or_confirm(self):
        self.portal.pages["/game/play/"] = game_page(extra=PORTAL_CALLS)
        client, window = self.start_client_window(self.client_env)
        calls = wait_for(lambda: self.portal.reports_of("calls"), timeout=30,
                         message="the page's report")[0]["data"]
        self.assertEqual(calls["before"], "denied")
        self.assertEqual(calls["readonly"], "Readonly property")
        self.assertEqual(calls["asked"],
                         {"error": "Command plugin:notification|request_permission "
                                   "not allowed by ACL"})
        self.assertEqual(calls["after"], "denied")
        time.sleep(1.5)
        self.assertEqual(self.notified(), [], "no notification was shown")
        self.assertEqual(self.client_windows(client), [window], "no dialog window")
        if not calls["dialogsReplaced"]:
            self.skipTest("the dialog plug-in gives pages no alert or confirm yet")
        self.assertEqual(calls["alert"], "undefined", "alert returns at once")
        self.assertTrue(calls["confirmIsPromise"])
        self.assertEqual(calls["confirm"],
                         {"error": "Command plugin:dialog|confirm not allowed by ACL"})
        self.assertLess(calls["dialogMs"], 5000, "nothing waited for an answer")


if __name__ == "__main__":
    main()
