"""Page loads: the tool bar hidden and the context menu blocked on every page, the server title
on the first game ("rtime=") page only."""

import time

from harness import PORTAL_ORIGIN, E2ETest, game_page, main, wait_for
from page_steering import STEERED, Steering

TAIL = " - 珀墨游戏   |   小提示：1.F11键进入全屏/Esc键取消全屏.  2.按Ctrl+R键刷新游戏."

# A page that counts what the client runs in it: the tool-bar lookups of the hiding script and
# the context-menu listeners of the blocker. It reports once loaded, then moves on to the next
# page and reports again as it goes, which shows what the next page's started notice ran while
# this page was still shown. It also tells how the bar was shown at its own load event, before
# the client hears that the load has finished.
COUNTING_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>counting</title></head><body>
<div id="full-tools">full tools</div>
<script>
const seen = {hide: 0, block: 0};
const querySelector = document.querySelector.bind(document);
document.querySelector = (s) => { if (s === '#full-tools') seen.hide++; return querySelector(s); };
const addListener = window.addEventListener.bind(window);
window.addEventListener = (type, ...rest) => {
  if (type === 'contextmenu') seen.block++;
  return addListener(type, ...rest);
};
let atLoad = null;
const report = (what) => navigator.sendBeacon('/report',
    JSON.stringify({what: what, page: location.href, data: seen, atLoad: atLoad}));
addListener('load', () => {
  atLoad = getComputedStyle(document.getElementById('full-tools')).display;
  setTimeout(() => { report('loaded'); location.href = '/game/other/'; }, 1000);
});
addListener('pagehide', () => report('leaving'));
</script></body></html>
"""


# Measures how long the client's main thread was held up on the way to this page: from the
# moment the page before it began to leave, to this page's first script, plus every greeting of
# the next four seconds answered late (a prompt answer takes about a millisecond). A greeting is
# answered on the main thread, and a page's navigation passes through it too.
BEATS = """<script>
addEventListener('beforeunload', () => sessionStorage.setItem('left', Date.now()));
(async () => {
  const start = Date.now(), late = [];
  const left = Number(sessionStorage.getItem('left') || start);
  try {
    while (Date.now() - start < 4000) {
      const sent = Date.now();
      await window.__SHELL__.core.invoke('greet', {name: 'beat'});
      if (Date.now() - sent > 300) late.push(Date.now() - sent);
    }
    report('held', {arriving: start - left, late: late});
  } catch (e) {
    report('held', {error: String(e)});
  }
})();
</script>"""


class PageLoadTest(E2ETest):
    def test_ordinary_pages_are_hidden_and_blocked_at_both_notices(self):
        steering = Steering(self.portal)
        self.portal.pages["/game/play/"] = COUNTING_PAGE
        client, window = self.start_and_wait_for_window()

        loaded = wait_for(lambda: self.portal.reports_of("loaded"), message="the loaded report")
        self.assertEqual(loaded[0]["data"], {"hide": 1, "block": 1})
        # Hidden before the page first shows: a bar hidden after that costs the page process
        # the engine's paint buffers for as long as the page lives.
        self.assertEqual(loaded[0]["atLoad"], "none")
        # The next page's started notice runs both scripts again, in the page still shown.
        leaving = wait_for(lambda: self.portal.reports_of("leaving"), message="the leaving report")
        self.assertEqual(leaving[0]["data"], {"hide": 2, "block": 2})

        state = steering.state_of("/game/other/")
        self.assertEqual(state["fullToolsDisplay"], "none")
        self.assertTrue(state["contextMenuBlocked"])
        self.assertEqual(self.desktop.title(window), "Quellbrand")
        self.assertTrue(client.running())

    def test_the_first_game_page_names_the_server_once_and_is_not_blocked(self):
        # Addresses as a page may write them: a '%' that starts no escape is part of the address.
        rows = [("/game/play/?id=595&unid=kewt", "/game/server/?rtime=1&domain=s12"),
                ("/game/play/?ref=100%&id=7", "/game/server/?rtime=1&domain=s12&bonus=50%")]
        steering = Steering(self.portal)
        for ordinary, game in rows:
            with self.subTest(ordinary=ordinary, game=game):
                client, window = self.start_and_wait_for_window()
                state = steering.go(ordinary)
                self.assertEqual(state["fullToolsDisplay"], "none")
                self.assertTrue(state["contextMenuBlocked"])

                state = steering.go(game)
                self.assertEqual(state["fullToolsDisplay"], "none")
                self.assertFalse(state["contextMenuBlocked"])
                titled = "双线12服 - Quellbrand" + TAIL
                wait_for(lambda: self.desktop.title(window) == titled, message="the server title")

                # A later game page with another server, at both its notices, leaves the title
                # alone.
                state = steering.go("/game/server/?rtime=2&domain=s99")
                self.assertFalse(state["contextMenuBlocked"])
                # Its finished notice waits its second after the report: give it time to act.
                time.sleep(2.5)
                self.assertEqual(self.desktop.title(window), titled)

                # An ordinary page afterwards is still hidden and blocked.
                state = steering.go("/game/other/")
                self.assertEqual(state["fullToolsDisplay"], "none")
                self.assertTrue(state["contextMenuBlocked"])
                self.assertEqual(self.desktop.title(window), titled)
                self.assertTrue(client.running())
                client.stop()
                self.portal.reports.clear()

    def test_a_page_that_moves_on_is_noticed_at_the_address_it_loads(self):
        # Each page here is sent on by the page before it (location.href). A game page's notices
        # wait one second each, an ordinary page's none, whatever page came before.
        steering = Steering(self.portal)
        for path in ("/game/play/", "/game/server/", "/game/other/"):
            self.portal.pages[path] = game_page(extra=STEERED + BEATS, report_delay_ms=500)
        self.start_and_wait_for_window()
        steering.state_of("/game/play/?id=595&unid=kewt")
        for path, waits in (("/game/server/?rtime=1&domain=s12", 2), ("/game/other/?ref=100%", 0),
                            ("/game/server/?rtime=2", 2), ("/game/play/?n=2", 0)):
            with self.subTest(path=path):
                steering.target = path
                held = wait_for(lambda: next((r["data"] for r in self.portal.reports_of("held")
                                              if r.get("page") == PORTAL_ORIGIN + path), None),
                                timeout=30, message=f"the report of {path}")
                self.assertNotIn("error", held)
                self.assertEqual(round((held["arriving"] + sum(held["late"])) / 1000), waits, held)

    def test_a_game_page_without_server_keeps_the_title_for_good(self):
        steering = Steering(self.portal)
        client, window = self.start_and_wait_for_window()
        steering.state_of("/game/play/?id=595&unid=kewt")

        steering.go("/game/server/?rtime=1&x=domain")
        steering.go("/game/server/?rtime=2&domain=s12")
        time.sleep(2.5)
        self.assertEqual(self.desktop.title(window), "Quellbrand")
        # The keys were registered all the same.
        self.desktop.key("F11")
        wait_for(lambda: "FULLSCREEN" in self.desktop.net_wm_state(window),
                 message="full screen after F11")
        self.assertTrue(client.running())


if __name__ == "__main__":
    main()
