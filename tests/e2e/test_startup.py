"""Start-up: the window, its state, the start address, the exit statuses."""

import os
import re
import subprocess

from harness import BINARY, BUILD_DIR, START_PATH, E2ETest, game_page, main, wait_for

# A page that follows the desktop's colour scheme, so the dark theme shows in a screenshot. It
# also tells the scheme its first script sees, while the page is still being read.
SCHEME_PAGE = game_page(title="Scheme", body="colour scheme", extra="""
<style>body { background: #ffffff !important; color: #000 !important; }
@media (prefers-color-scheme: dark) { body { background: #101010 !important; color: #eee !important; } }
</style>
<script>report('parsing', {darkScheme: matchMedia('(prefers-color-scheme: dark)').matches});</script>""")


class StartupTest(E2ETest):
    def test_window_opens_maximized_dark_on_the_play_page(self):
        self.portal.pages["/game/play/"] = SCHEME_PAGE
        client, window = self.start_and_wait_for_window("--ignored", "-x", "http://elsewhere/")
        wait_for(lambda: self.portal.requested(START_PATH), message="the play page request")
        # Arguments on the command line change nothing: the client still asks for the play page.
        self.assertEqual(self.desktop.title(window), "Quellbrand")
        state = wait_for(lambda: (s := self.desktop.net_wm_state(window)) and
                         "MAXIMIZED_HORZ" in s and s, message="a maximized window")
        self.assertIn("_NET_WM_STATE_MAXIMIZED_VERT", state)
        self.assertIn('"dark"', self.desktop.prop(window, "_GTK_THEME_VARIANT"))
        # The page sees the dark scheme too, from its first script on.
        parsing = wait_for(lambda: self.portal.reports_of("parsing"), message="the first script")
        self.assertTrue(parsing[0]["data"]["darkScheme"])
        state = wait_for(lambda: self.portal.reports_of("state"), message="the page's report")[0]
        self.assertTrue(state["data"]["darkScheme"])
        self.keep_screenshot("startup-dark-window")
        self.assertEqual(self.portal.requests[0], START_PATH)
        self.assertTrue(client.running())

    def test_closing_the_last_window_ends_with_status_0(self):
        client, window = self.start_and_wait_for_window()
        wait_for(lambda: self.portal.requested(START_PATH), message="the play page request")
        self.desktop.x(["xdotool", "windowactivate", "--sync", str(window)])
        self.desktop.key("--clearmodifiers", "alt+F4")
        # The close is confirmed first; Enter chooses closing the game.
        self.desktop.wait_window("^请确认$")
        self.desktop.key("Return")
        self.assertEqual(client.wait_exit(), 0)

    def test_two_clients_run_side_by_side(self):
        first, _ = self.start_and_wait_for_window()
        second = self.start_client()
        wait_for(lambda: len(self.desktop.visible_windows("^Quellbrand$")) == 2,
                 message="two client windows")
        self.assertTrue(first.running() and second.running())


class NoDisplayTest(E2ETest):
    def test_a_start_without_display_ends_with_101_and_the_report(self):
        env = dict(self.desktop.env)
        env.pop("DISPLAY")
        r = subprocess.run([BINARY], env=env, capture_output=True, text=True, timeout=30)
        self.assertEqual(r.returncode, 101)
        self.assertRegex(r.stderr, r"\nthread 'main' panicked at src/lib\.cpp:\d+:\d+:\n"
                                   r"error while running the application: cannot open display")


class SetupFailureTest(E2ETest):
    def test_a_menu_item_that_cannot_be_made_ends_set_up_with_101_and_the_report(self):
        # Set-up makes the tray's items in this order, the two it does not offer between
        # "refresh" and "quit", then the menu: the Nth of them is made to fail.
        failures = [f'the menu item "{item}" could not be created' for item in
                    ("full_screen", "mute", "refresh", "official_website", "contact_us", "quit")]
        failures.append("the menu could not be created")
        env = {"LD_PRELOAD": os.path.join(BUILD_DIR, "libmenu_item_failure.so"),
               # A sanitized client would refuse a library loaded before its runtime.
               "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"}
        for n, failure in enumerate(failures, 1):
            with self.subTest(failure=failure):
                client = self.start_client(env=dict(env, QB_FAIL_MENU_ITEM=str(n)))
                self.assertEqual(client.wait_exit(30), 101, client.stderr())
                self.assertRegex(client.stderr(), r"\nthread 'main' panicked at \S+:\d+:\d+:\n" +
                                 re.escape("Failed to setup app: " + failure) + "\n")


if __name__ == "__main__":
    main()
