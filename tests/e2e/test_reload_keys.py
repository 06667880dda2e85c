"""The reload keys the server title names: F5 and Ctrl+R reload the game page while its window
has the keyboard focus, as a browser's web view does. A page that cancels the key keeps it, and
a key pressed in another program's window is that program's."""

import time

from harness import START_PATH, E2ETest, game_page, main, wait_for

KEYS = ("ctrl+r", "F5")

# Reports each load; with `keep`, cancels the reload keys and reports each one it cancelled.
PAGE = """<script>
window.addEventListener('load', () => report('loaded', true));
document.addEventListener('keydown', (e) => {
  if (%(keep)s && (e.key === 'F5' || (e.ctrlKey && e.key === 'r'))) {
    e.preventDefault();
    report('kept', e.key);
  }
});
</script>"""


class ReloadKeysTest(E2ETest):
    def loads(self):
        return len(self.portal.reports_of("loaded"))

    def start(self, keep):
        self.portal.pages["/game/play/"] = game_page(extra=PAGE % {"keep": str(keep).lower()})
        client, window = self.start_and_wait_for_window()
        wait_for(self.loads, timeout=30, message="the page loaded")
        self.desktop.x(["xdotool", "windowactivate", "--sync", str(window)], check=True)
        return client, window

    def test_each_key_reloads_the_page(self):
        client, window = self.start(keep=False)
        for key in KEYS:
            with self.subTest(key=key):
                requested, loads = self.portal.requested(START_PATH), self.loads()
                self.desktop.key(key)
                wait_for(lambda: self.portal.requested(START_PATH) == requested + 1
                         and self.loads() == loads + 1, timeout=15,
                         message=f"the page requested again after {key}")
        self.assertTrue(client.running())

    def test_a_page_that_cancels_the_key_and_another_window_keep_it(self):
        client, window = self.start(keep=True)
        for key in KEYS:
            self.desktop.key(key)
        wait_for(lambda: len(self.portal.reports_of("kept")) == 2, message="both keys cancelled")

        self.desktop.focus_another_program(self)
        for key in KEYS:
            self.desktop.key(key)
        time.sleep(2)  # time for a reload, if one were coming
        self.assertEqual(self.portal.requested(START_PATH), 1)
        self.assertEqual(len(self.portal.reports_of("kept")), 2)
        self.assertTrue(client.running())


if __name__ == "__main__":
    main()
