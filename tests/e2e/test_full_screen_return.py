"""Leaving full screen brings the game window back as it was before, maximized, even when it was
hidden in the tray and shown again while in full screen."""

from close_question import DIALOG, TO_TRAY, WINDOW_MANAGERS, CloseQuestion
from harness import E2ETest, main, wait_for
from tray_host import TrayHost, Watcher


class FullScreenReturnTest(CloseQuestion, E2ETest):
    def mapped(self, window):
        return "IsViewable" in self.desktop.x(["xwininfo", "-id", str(window)])

    def hide_to_tray(self, client, window, screenshot_name):
        """Closes the window and answers the question with a click on its tray button: the click
        lands only on a dialog that is in sight."""
        dialog = self.request_close(window)
        self.assert_in_sight(dialog, screenshot_name)
        button = self.confirmation_buttons(client)[1]
        self.assertEqual(button["name"], TO_TRAY)
        self.click(button)
        wait_for(lambda: not self.mapped(window), message="the game window hidden")
        self.assertEqual(self.desktop.visible_windows(DIALOG), [])

    def show_and_leave_full_screen(self, tray, window):
        tray.activate()  # a left click on the tray icon
        wait_for(lambda: self.mapped(window), message="the game window shown again")
        wait_for(lambda: "FULLSCREEN" in self.desktop.net_wm_state(window),
                 message="the game window shown in full screen")
        self.desktop.key("Escape")
        # Maximized as before: the frame fills the screen less the panels, neither more nor less.
        seen = []

        def back_maximized():
            seen[:] = [self.desktop.frame(window), self.desktop.net_wm_state(window)]
            return (seen[0] == self.desktop.work_area() and "FULLSCREEN" not in seen[1] and
                    "MAXIMIZED_VERT" in seen[1] and "MAXIMIZED_HORZ" in seen[1])
        try:
            wait_for(back_maximized, message="the game window maximized again")
        except AssertionError as e:
            raise AssertionError(f"{e}; its frame is at {seen[0]} with {seen[1]}, the work area "
                                 f"at {self.desktop.work_area()}") from None

    def test_hidden_in_full_screen_it_leaves_full_screen_maximized_once_shown_again(self):
        for wm in WINDOW_MANAGERS:
            with self.subTest(wm=wm), self.on_desktop(wm):
                watcher = Watcher(self.desktop)
                self.while_desktop_lasts(watcher.stop)
                client, window = self.start_server_game()
                tray = TrayHost(self.desktop, watcher.wait_registration())

                # Hidden by the question asked in full screen.
                self.press_f11_for_full_screen(window)
                self.hide_to_tray(client, window, f"full-screen-question-{wm}")
                self.show_and_leave_full_screen(tray, window)

                # Hidden by the question asked while maximized, then F11 while hidden.
                self.hide_to_tray(client, window, f"maximized-question-{wm}")
                self.desktop.key("F11")
                self.show_and_leave_full_screen(tray, window)
                self.assertTrue(client.running())


if __name__ == "__main__":
    main()
