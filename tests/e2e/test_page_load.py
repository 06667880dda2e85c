"""Page loads: the tool bar hidden and the context menu blocked on every page, the server title
on the first game ("rtime=") page only."""

import time

from harness import PORTAL_ORIGIN, E2ETest, main, wait_for
from page_steering import Steering

TAIL = " - 珀墨游戏   |   小提示：1.F11键进入全屏/Esc键取消全屏.  2.按Ctrl+R键刷新游戏."

# A page that counts what the client runs in it: the tool-bar lookups of the hiding script and
# the context-menu listeners of the blocker. It reports once loaded, then moves on to the next
# page and reports again as it goes, which shows what the next page's started notice ran while
# this page was still shown.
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
const report = (what) => navigator.sendBeacon('/report',
    JSON.stringify({what: what, page: location.href, data: seen}));
addListener('load', () => setTimeout(() => { report('loaded'); location.href = '/game/other/'; },
                                     1000));
addListener('pagehide', () => report('leaving'));
</script></body></html>
"""


class PageLoadTest(E2ETest):
    def test_ordinary_pages_are_hidden_and_blocked_at_both_notices(self):
        steering = Steering(self.portal)
        self.portal.pages["/game/play/"] = COUNTING_PAGE
        client, window = self.start_and_wait_for_window()

        loaded = wait_for(lambda: self.portal.reports_of("loaded"), message="the loaded report")
        self.assertEqual(loaded[0]["data"], {"hide": 1, "block": 1})
        # The next page's started notice runs both scripts again, in the page still shown.
        leaving = wait_for(lambda: self.portal.reports_of("leaving"), message="the leaving report")
        self.assertEqual(leaving[0]["data"], {"hide": 2, "block": 2})

        state = steering.state_of("/game/other/")
        self.assertEqual(state["fullToolsDisplay"], "none")
        self.assertTrue(state["contextMenuBlocked"])
        self.assertEqual(self.desktop.title(window), "Quellbrand")
        self.assertTrue(client.running())

    def test_the_first_game_page_names_the_server_once_and_is_not_blocked(self):
        steering = Steering(self.portal)
        client, window = self.start_and_wait_for_window()
        steering.state_of("/game/play/?id=595&unid=kewt")

        state = steering.go("/game/server/?rtime=1&domain=s12")
        self.assertEqual(state["fullToolsDisplay"], "none")
        self.assertFalse(state["contextMenuBlocked"])
        titled = "双线12服 - Quellbrand" + TAIL
        wait_for(lambda: self.desktop.title(window) == titled, message="the server title")

        # A later game page with another server, at both its notices, leaves the title alone.
        state = steering.go("/game/server/?rtime=2&domain=s99")
        self.assertFalse(state["contextMenuBlocked"])
        # Its finished notice waits its second after the report: give it time to act, if it would.
        time.sleep(2.5)
        self.assertEqual(self.desktop.title(window), titled)

        # An ordinary page afterwards is still hidden and blocked.
        state = steering.go("/game/other/")
        self.assertEqual(state["fullToolsDisplay"], "none")
        self.assertTrue(state["contextMenuBlocked"])
        self.assertEqual(self.desktop.title(window), titled)
        self.assertTrue(client.running())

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
