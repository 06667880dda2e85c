"""Closing the game window asks first: close the game, or keep it running hidden in the tray (or
minimized, where no tray shows its icon)."""

import subprocess
import time

from close_question import (CLOSE_GAME, DIALOG, GAME, MESSAGE, TITLE, TO_TRAY, WINDOW_MANAGERS,
                            CloseQuestion)
from harness import E2ETest, main, wait_for
from tray_host import TrayHost, Watcher


class CloseConfirmationTest(CloseQuestion, E2ETest):
    def assert_no_dialog_for(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.assertEqual(self.desktop.visible_windows(DIALOG), [], "a dialog was shown")
            time.sleep(0.1)

    def assert_hidden_and_running(self, client, window):
        wait_for(lambda: not self.desktop.visible_windows(GAME), message="the game window hidden")
        # Hidden, not destroyed: the window still exists, unmapped, and the game goes on.
        info = self.desktop.x(["xwininfo", "-id", str(window)])
        self.assertIn("Map State: IsUnMapped", info)
        self.assertTrue(client.running())
        self.assertEqual(self.desktop.visible_windows(DIALOG), [])

    def hide_with_escape(self, client, window):
        self.request_close(window)
        self.confirmation_buttons(client)
        self.desktop.key("Escape")
        self.assert_hidden_and_running(client, window)

    def test_the_dialog_asks_and_enter_closes_the_game(self):
        client, window = self.start_game()
        dialog = self.request_close(window)

        self.assertEqual(self.desktop.title(dialog), TITLE)
        # A free dialog, not one owned by the game window.
        self.assertIn("not found", self.desktop.prop(dialog, "WM_TRANSIENT_FOR"))
        buttons = self.confirmation_buttons(client)
        self.assertEqual([b["name"] for b in buttons], [CLOSE_GAME, TO_TRAY])
        self.assertTrue(buttons[0]["default"] and buttons[0]["focused"], buttons)
        self.assertEqual(self.accessible_dialogs(client)[0]["texts"], [MESSAGE])
        self.assertEqual(self.desktop.x(["xdotool", "getactivewindow"]).strip(), str(dialog))
        self.keep_screenshot("close-confirmation-dialog")

        self.desktop.key("Return")
        self.assertEqual(client.wait_exit(), 0)
        self.assertNotIn("panicked", client.stderr())

    def test_every_other_answer_keeps_the_game_running_hidden(self):
        def click_to_tray(client):
            button = self.confirmation_buttons(client)[1]
            self.assertEqual(button["name"], TO_TRAY)
            self.click(button)

        answers = [
            ("Escape", lambda client: self.desktop.key("Escape")),
            ("the dialog's close box (Alt+F4)",
             lambda client: self.desktop.key("--clearmodifiers", "alt+F4")),
            (f"a click on {TO_TRAY}", click_to_tray),
            (f"Tab to {TO_TRAY}, then Enter", lambda client: self.desktop.key("Tab", "Return")),
        ]
        # A notification area that shows the tray icon, which brings the hidden game back.
        watcher = Watcher(self.desktop)
        self.addCleanup(watcher.stop)
        for name, answer in answers:
            with self.subTest(answer=name):
                client, window = self.start_game()
                # Ended with its answer, passed or not: the next answer's game is alone.
                with client:
                    self.request_close(window)
                    self.confirmation_buttons(client)
                    answer(client)
                    self.assert_hidden_and_running(client, window)

    def test_over_the_full_screen_game_the_question_is_in_sight_and_has_the_keyboard(self):
        for wm in WINDOW_MANAGERS:
            with self.subTest(wm=wm), self.on_desktop(wm):
                client, window = self.start_server_game()
                self.press_f11_for_full_screen(window)
                dialog = self.request_close(window)
                self.assert_has_the_keyboard(client, dialog)
                self.assert_in_sight(dialog, f"close-confirmation-over-full-screen-{wm}")
                self.desktop.key("Return")
                self.assertEqual(client.wait_exit(), 0)
                self.assertNotIn("panicked", client.stderr())

    def test_a_second_close_request_while_the_dialog_is_open_opens_no_second_dialog(self):
        watcher = Watcher(self.desktop)
        self.addCleanup(watcher.stop)
        client, window = self.start_game()
        wait_for(lambda: "MAXIMIZED_HORZ" in self.desktop.net_wm_state(window),
                 message="the maximized game window")
        dialog = self.request_close(window)
        # The close box of the maximized game window, in the screen's top right corner.
        width = int(self.desktop.x(["xdotool", "getdisplaygeometry"]).split()[0])
        self.desktop.x(["xdotool", "mousemove", str(width - 10), "9", "click", "1"], check=True)

        time.sleep(1.5)
        self.assertEqual(self.desktop.visible_windows(DIALOG), [dialog])
        self.assertEqual(len(self.accessible_dialogs(client)), 1)
        self.assertEqual(self.desktop.visible_windows(GAME), [window])

        self.desktop.key("Escape")
        self.assert_hidden_and_running(client, window)
        self.assert_no_dialog_for(1.5)  # the refused request does not come back later

    def test_moving_resizing_and_focus_changes_show_nothing(self):
        client, window = self.start_game()
        wait_for(lambda: "MAXIMIZED_HORZ" in self.desktop.net_wm_state(window),
                 message="the maximized game window")
        # A double click on the title bar restores the maximized window (a resize and a move).
        self.desktop.x(["xdotool", "mousemove", "640", "9", "click", "--repeat", "2",
                        "--delay", "80", "1"], check=True)
        wait_for(lambda: "MAXIMIZED" not in self.desktop.net_wm_state(window),
                 message="the restored game window")
        self.desktop.x(["xdotool", "windowmove", "--sync", str(window), "100", "120"], check=True)
        self.desktop.x(["xdotool", "windowsize", "--sync", str(window), "700", "500"], check=True)
        self.assertIn("700x500", self.desktop.x(["xdotool", "getwindowgeometry", str(window)]))

        other = subprocess.Popen(["xmessage", "-name", "other", "another program"],
                                 env=self.desktop.env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        self.addCleanup(other.wait)
        self.addCleanup(other.kill)
        other_window = self.desktop.wait_window("^other$")
        for focused in (other_window, window):
            self.desktop.x(["xdotool", "windowactivate", "--sync", str(focused)], check=True)

        self.assert_no_dialog_for(1.5)
        self.assertEqual(self.desktop.visible_windows(GAME), [window])
        self.assertTrue(client.running())

    def test_shown_again_and_closed_again_asks_again(self):
        watcher = Watcher(self.desktop)
        self.addCleanup(watcher.stop)
        client, window = self.start_game()
        tray = TrayHost(self.desktop, watcher.wait_registration())
        self.hide_with_escape(client, window)

        tray.activate()  # a left click on the tray icon
        self.desktop.wait_window(GAME)
        self.assertEqual(self.desktop.visible_windows(GAME), [window])
        self.request_close(window)
        buttons = self.confirmation_buttons(client)
        self.assertEqual([b["name"] for b in buttons], [CLOSE_GAME, TO_TRAY])
        self.desktop.key("Return")
        self.assertEqual(client.wait_exit(), 0)

    def test_where_no_tray_shows_the_icon_the_tray_answer_minimizes(self):
        def click_to_tray(client):
            self.click(self.confirmation_buttons(client)[1])

        # Each window manager brings a minimized window back on the activate request that
        # taskbars and window lists send.
        rows = [(wm, "no notification area", None, f"a click on {TO_TRAY}", click_to_tray)
                for wm in WINDOW_MANAGERS] + [
            ("openbox", "no notification area", None, "Escape",
             lambda client: self.desktop.key("Escape")),
            ("openbox", "no notification area", None, "the dialog's close box (Alt+F4)",
             lambda client: self.desktop.key("--clearmodifiers", "alt+F4")),
            ("openbox", "a watcher with no panel behind it", False, f"a click on {TO_TRAY}",
             click_to_tray),
        ]
        for wm, area, host, name, answer in rows:
            with self.subTest(wm=wm, area=area, answer=name), self.on_desktop(wm):
                watcher = None
                if host is not None:
                    watcher = Watcher(self.desktop, host=host)
                    self.while_desktop_lasts(watcher.stop)
                client, window = self.start_game()
                if watcher:
                    watcher.wait_registration()
                self.request_close(window)
                self.confirmation_buttons(client)
                answer(client)
                self.assert_minimized_and_running(client, window)
                self.activate_through_window_manager(window)
                self.assertTrue(client.running())

    def test_a_tray_that_goes_away_gives_the_hidden_game_back_minimized(self):
        # A window mapped again straight into the minimized state, on each window manager.
        ways = [(wm, "the notification area crashes", lambda watcher: watcher.kill())
                for wm in WINDOW_MANAGERS] + [
            ("openbox", "the panel quits", lambda watcher: watcher.set_host(False)),
            ("openbox", "the notification area ends", lambda watcher: watcher.stop()),
        ]
        for wm, name, go_away in ways:
            with self.subTest(wm=wm, way=name), self.on_desktop(wm):
                watcher = Watcher(self.desktop)
                self.while_desktop_lasts(watcher.stop)
                client, window = self.start_game()
                tray = TrayHost(self.desktop, watcher.wait_registration())
                self.hide_with_escape(client, window)

                go_away(watcher)
                self.assert_minimized_and_running(client, window)
                self.activate_through_window_manager(window)
                if watcher.proc.poll() is None:
                    # The panel back: the icon brings a hidden game back again.
                    watcher.set_host(True)
                    time.sleep(1)  # for the client to ask the watcher about its host
                    self.hide_with_escape(client, window)
                    tray.activate()
                    self.assertEqual(self.desktop.wait_window(GAME), window)


if __name__ == "__main__":
    main()
