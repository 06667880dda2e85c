"""The close question as the tests meet it: the game started, its window closed through the window
manager, the question's buttons read like a screen reader does and its place on the screen
checked in a screenshot."""

from accessible_dialogs import read_dialogs
from harness import GAME_BACKGROUND, START_PATH, wait_for
from page_steering import Steering

TITLE = "请确认"
MESSAGE = "确认要关闭该游戏吗?"
CLOSE_GAME = "关闭游戏"
TO_TRAY = "最小化到系统托盘"
DIALOG = f"^{TITLE}$"
GAME = "^Quellbrand$"
# The window managers that the close question and full screen are checked on, each on a desktop
# of its own: they differ in how they stack full-screen windows and what they remember of them.
WINDOW_MANAGERS = ("openbox", "fluxbox", "xfwm4", "metacity")
# A page with the server title, from which on F11 and Escape are the game's.
GAME_SERVER = "/game/server/?rtime=1&domain=s12"


class CloseQuestion:
    """For E2ETest classes."""

    def start_game(self):
        # The accessibility bridge is on, so that the dialog can be read like a screen reader does.
        client, window = self.start_and_wait_for_window(env={"NO_AT_BRIDGE": "0"})
        wait_for(lambda: self.portal.requested(START_PATH), message="the play page request")
        return client, window

    def start_server_game(self):
        """The game maximized, on its server page: from then on F11 and Escape are the game's."""
        steering = Steering(self.portal)
        client, window = self.start_game()
        wait_for(lambda: "MAXIMIZED_HORZ" in self.desktop.net_wm_state(window),
                 message="the maximized game window")
        steering.go(GAME_SERVER)
        return client, window

    def press_f11_for_full_screen(self, window):
        self.desktop.key("F11")
        wait_for(lambda: "FULLSCREEN" in self.desktop.net_wm_state(window),
                 message="the game in full screen")

    def request_close(self, window):
        """Alt+F4 on the game window: a close through the window manager."""
        self.desktop.x(["xdotool", "windowactivate", "--sync", str(window)])
        self.desktop.key("--clearmodifiers", "alt+F4")
        return self.desktop.wait_window(DIALOG, timeout=15)

    def accessible_dialogs(self, client):
        return read_dialogs(client.proc.pid, self.desktop.env)

    def confirmation_buttons(self, client):
        """The one open dialog's buttons, once it is fully there."""
        dialogs = wait_for(lambda: (d := self.accessible_dialogs(client)) and
                           len(d[0]["buttons"]) == 2 and d, message="the dialog's buttons")
        self.assertEqual(len(dialogs), 1, dialogs)
        return dialogs[0]["buttons"]

    def assert_has_the_keyboard(self, client, dialog):
        """The question is the active window (its title not greyed) and its first button has the
        focus. Enter alone would not show it: while the question is open the toolkit hands it the
        keys of the game window too."""
        wait_for(lambda: self.desktop.x(["xdotool", "getactivewindow"]).strip() == str(dialog),
                 timeout=5, message="the dialog as the active window")
        buttons = self.confirmation_buttons(client)
        self.assertTrue(buttons[0]["focused"], buttons)

    def assert_in_sight(self, dialog, screenshot_name):
        """What the player sees where the dialog is, once it has drawn itself: the dialog, not
        the game under it."""
        rect = self.desktop.geometry(dialog)

        def game_share():
            shot = self.keep_screenshot(screenshot_name)
            return self.desktop.share_of_colour(shot, rect, GAME_BACKGROUND)
        wait_for(lambda: game_share() < 0.05, timeout=5, interval=0.3,
                 message=f"the dialog in sight at {rect}, not the game (see {screenshot_name})")

    def wm_state(self, window):
        """"Normal", "Iconic" or "Withdrawn" (unmapped by the client), as ICCCM's WM_STATE says."""
        out = self.desktop.prop(window, "WM_STATE")
        for state in ("Normal", "Iconic", "Withdrawn"):
            if f"window state: {state}" in out:
                return state
        return "Withdrawn"

    def assert_minimized_and_running(self, client, window):
        """Minimized, not hidden: still in the window manager's hands, where the desktop's usual
        ways reach it."""
        wait_for(lambda: self.wm_state(window) == "Iconic" and
                 "_NET_WM_STATE_HIDDEN" in self.desktop.net_wm_state(window),
                 message="the game window minimized")
        self.assertEqual(self.desktop.visible_windows(GAME), [])
        self.assertEqual(self.desktop.visible_windows(DIALOG), [])
        self.assertTrue(client.running())

    def activate_through_window_manager(self, window):
        """What a taskbar or a window list does: _NET_ACTIVE_WINDOW to the window manager."""
        self.desktop.x(["xdotool", "windowactivate", str(window)])
        wait_for(lambda: self.desktop.visible_windows(GAME) == [window] and
                 self.wm_state(window) == "Normal", message="the game window back in sight")
        self.assertNotIn("_NET_WM_STATE_HIDDEN", self.desktop.net_wm_state(window))

    def click(self, button):
        self.desktop.x(["xdotool", "mousemove", str(button["x"] + button["width"] // 2),
                        str(button["y"] + button["height"] // 2), "click", "1"], check=True)
