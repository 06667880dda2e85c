"""The page-load handler's one-second wait at the notices of a game ("rtime=") page: the client
does not answer for about a second, then answers at once again; an ordinary page has no wait."""

import statistics

from harness import E2ETest, main, wait_for

# Calls the client over the command channel in a loop from the moment the page starts, timing
# every round trip, and reports them; an ordinary page then moves on to a game page.
PINGING_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>ping</title>
<script>
const rounds = [];
const started = performance.now();
(async () => {
  while (performance.now() - started < 4000) {
    const sent = performance.now();
    await window.__SHELL__.core.invoke('greet', {name: 'ping'});
    rounds.push(Math.round(performance.now() - sent));
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  const game = location.search.includes('rtime=');
  await fetch('/report', {method: 'POST',
                          body: JSON.stringify({what: game ? 'game' : 'ordinary', data: rounds})});
  if (!game) location.href = '/game/server/?rtime=1&domain=s12';
})();
</script></head><body>ping</body></html>
"""

LONG_MS = 800


class PageLoadWaitTest(E2ETest):
    def test_a_game_page_notice_holds_the_client_for_a_second(self):
        self.portal.pages["/game/play/"] = PINGING_PAGE
        self.portal.pages["/game/server/"] = PINGING_PAGE
        self.start_and_wait_for_window()

        ordinary = wait_for(lambda: self.portal.reports_of("ordinary"), timeout=30,
                            message="the ordinary page's round trips")[0]["data"]
        game = wait_for(lambda: self.portal.reports_of("game"), timeout=30,
                        message="the game page's round trips")[0]["data"]
        self.assertEqual([ms for ms in ordinary if ms >= LONG_MS], [], ordinary)
        # The game page's finished notice holds the client once for about a second (its started
        # notice came before the page's script ran); the round trips after it are prompt again.
        long = [i for i, ms in enumerate(game) if ms >= LONG_MS]
        self.assertEqual(len(long), 1, game)
        self.assertLess(game[long[0]], 2500, game)
        after = game[long[0] + 1:]
        self.assertGreater(len(after), 10, game)
        self.assertLess(statistics.median(after), 100, game)


if __name__ == "__main__":
    main()
