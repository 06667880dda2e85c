"""Game pages that the test steers: each page polls the stub's /where/ and goes to the address
it names, and reports every key it receives. Tests move the client from page to page by
setting `Steering.target`."""

from harness import PORTAL_ORIGIN, game_page, wait_for

STEERED = """<script>
setInterval(() => fetch('/where/').then(r => r.text()).then(target => {
  if (target && target !== location.pathname + location.search) location.href = target;
}), 200);
document.addEventListener('keydown', (e) => report('key', {key: e.key, shift: e.shiftKey}));
</script>"""

GAME_PATHS = ("/game/play/", "/game/server/", "/game/other/")


class Steering:
    def __init__(self, portal):
        self.portal = portal
        self.target = ""
        portal.pages["/where/"] = lambda query: self.target
        for path in GAME_PATHS:
            portal.pages[path] = game_page(extra=STEERED, report_delay_ms=500)

    def go(self, path_and_query, timeout=30):
        """Sends the client to the page and returns what the page reported of itself."""
        self.target = path_and_query
        return self.state_of(path_and_query, timeout)

    def state_of(self, path_and_query, timeout=30):
        url = PORTAL_ORIGIN + path_and_query
        return wait_for(lambda: next((r["data"] for r in self.portal.reports_of("state")
                                      if r.get("page") == url), None),
                        timeout, message=f"the report of {path_and_query}")

    def keys_seen(self):
        return [(r["data"]["key"], r["data"]["shift"]) for r in self.portal.reports_of("key")]
