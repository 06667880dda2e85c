"""The tray icon: it registers with the notification area, shows the game's menu, and its
commands and clicks act on the real window and web view."""

import array
import os
import select
import shutil
import subprocess
import time

from harness import START_PATH, E2ETest, game_page, main, wait_for
from tray_host import TrayHost, Watcher, bus_names

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MENU_LABELS = ["全屏模式", "静音模式", "刷新", "退出"]


# A game page that plays a steady tone from the player's first click on (pages may start sound
# only after the player did something).
SOUND_PAGE = game_page(extra="""<script>
document.addEventListener('click', () => {
  const context = new AudioContext();
  const tone = context.createOscillator();
  const gain = context.createGain();
  gain.gain.value = 0.4;
  tone.connect(gain).connect(context.destination);
  tone.start();
  context.resume().then(() => report('sound', {state: context.state}));
}, {once: true});
</script>""")


class AudioServer:
    """A PulseAudio server with one null sink: what the client plays can be recorded from the
    sink's monitor, as a player would hear it."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.proc = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
             "--load=module-null-sink sink_name=game", "--load=module-native-protocol-unix auth-anonymous=1"],
            env=desktop.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        wait_for(lambda: subprocess.run(["pactl", "info"], env=desktop.env,
                                        capture_output=True).returncode == 0,
                 message="the audio server")

    def loudness(self, samples=22050, timeout=10):
        """The highest sample among the next `samples` that the game's sink carries."""
        rec = subprocess.Popen(["parec", "-d", "game.monitor", "--raw", "--format=s16le",
                                "--channels=1", "--rate=44100"], env=self.desktop.env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        data = b""
        deadline = time.monotonic() + timeout
        while len(data) < samples * 2 and time.monotonic() < deadline:
            if select.select([rec.stdout], [], [], 0.2)[0]:
                chunk = os.read(rec.stdout.fileno(), 65536)
                if not chunk:
                    break
                data += chunk
        rec.terminate()
        rec.wait()
        rec.stdout.close()
        if len(data) < samples * 2:
            raise AssertionError("too little was recorded from the game's sink")
        recorded = array.array("h")
        recorded.frombytes(data[:samples * 2])
        return max(abs(s) for s in recorded)

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


class TrayTest(E2ETest):
    def start_with_tray(self):
        self.watcher = Watcher(self.desktop)
        self.addCleanup(self.watcher.stop)
        client, window = self.start_and_wait_for_window()
        try:
            registration = self.watcher.wait_registration()
        except AssertionError as e:
            raise AssertionError(f"{e}; the client said: {client.stderr()}") from None
        return client, window, TrayHost(self.desktop, registration)

    def active_window(self):
        out = self.desktop.x(["xdotool", "getactivewindow"]).strip()
        return int(out) if out else None

    def popup_menus(self):
        menus = []
        for w in self.desktop.x(["xdotool", "search", "--onlyvisible", "--class",
                                 "quellbrand"]).split():
            if "POPUP_MENU" in self.desktop.prop(w, "_NET_WM_WINDOW_TYPE"):
                menus.append(int(w))
        return menus

    def test_the_item_shows_the_game_icon_title_and_four_entry_menu(self):
        client, _, host = self.start_with_tray()
        self.assertTrue(host.service.startswith("org.kde.StatusNotifierItem-"))
        self.assertFalse(host.prop("ItemIsMenu"))
        self.assertEqual(host.prop("ToolTip")[2], "Quellbrand")
        (width, height, argb), = host.prop("IconPixmap")
        with open(os.path.join(SOURCE_DIR, "icons", "32x32.rgba"), "rb") as f:
            rgba = f.read()
        expected = bytearray()
        for i in range(0, len(rgba), 4):
            expected += bytes([rgba[i + 3], rgba[i], rgba[i + 1], rgba[i + 2]])
        self.assertEqual((width, height), (32, 32))
        self.assertEqual(bytes(argb), bytes(expected))

        menu = host.menu()
        self.assertEqual([e["label"] for e in menu], MENU_LABELS)
        self.assertTrue(all(e.get("enabled", True) for e in menu))
        self.assertEqual([e.get("toggle-type") for e in menu], [None, "checkmark", None, None])
        self.assertFalse(host.ticked("静音模式"))
        self.assertTrue(client.running())

    def test_mute_twice_silences_the_game_then_gives_its_sound_back(self):
        if not shutil.which("pulseaudio"):
            self.skipTest("pulseaudio is not installed")
        audio = AudioServer(self.desktop)
        self.addCleanup(audio.stop)
        self.portal.pages["/game/play/"] = SOUND_PAGE
        _, _, host = self.start_with_tray()
        wait_for(lambda: self.portal.reports_of("state"), 20, message="the game page")
        self.desktop.x(["xdotool", "mousemove", "--sync", "640", "400", "click", "1"], check=True)
        self.assertEqual(wait_for(lambda: self.portal.reports_of("sound"), 10,
                                  message="the tone to play")[0]["data"], {"state": "running"})
        wait_for(lambda: audio.loudness() > 10000, 20, message="the tone on the game's sink")

        host.choose("静音模式")
        self.assertTrue(host.ticked("静音模式"))
        wait_for(lambda: audio.loudness() == 0, 20, message="silence after mute")

        host.choose("静音模式")
        self.assertFalse(host.ticked("静音模式"))
        wait_for(lambda: audio.loudness() > 10000, 20, message="the tone after unmute")

    def test_full_screen_enters_and_choosing_it_again_stays(self):
        _, window, host = self.start_with_tray()
        host.choose("全屏模式")
        wait_for(lambda: "FULLSCREEN" in self.desktop.net_wm_state(window),
                 message="a full-screen window")
        host.choose("全屏模式")
        time.sleep(1.5)
        self.assertIn("_NET_WM_STATE_FULLSCREEN", self.desktop.net_wm_state(window))

    def test_refresh_asks_the_portal_for_the_game_page_again(self):
        _, _, host = self.start_with_tray()
        wait_for(lambda: self.portal.reports_of("state"), 20, message="the game page")
        before = self.portal.requested(START_PATH)
        host.choose("刷新")
        wait_for(lambda: self.portal.requested(START_PATH) == before + 1,
                 message="the game page requested again")
        wait_for(lambda: len(self.portal.reports_of("state")) == 2,
                 message="the reloaded page to run")

    def test_quit_ends_the_client_with_status_0(self):
        client, _, host = self.start_with_tray()
        host.choose("退出")
        self.assertEqual(client.wait_exit(), 0)
        self.assertNotIn("panicked", client.stderr())
        # No close confirmation came up on the way out.
        self.assertEqual(self.desktop.visible_windows("^请确认$"), [])

    def test_left_click_brings_the_window_to_the_front(self):
        _, window, host = self.start_with_tray()
        other = subprocess.Popen(["xmessage", "-name", "other", "in front"], env=self.desktop.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (other.kill(), other.wait()))
        front = self.desktop.wait_window("^other$")
        self.desktop.x(["xdotool", "windowactivate", "--sync", str(front)], check=True)
        wait_for(lambda: self.active_window() == front, message="the other window in front")

        host.activate(20, 780)
        wait_for(lambda: self.active_window() == window, message="the game window in front")
        # The left button never opens the menu.
        time.sleep(0.5)
        self.assertEqual(self.popup_menus(), [])

    def test_left_click_shows_the_window_the_close_confirmation_hid(self):
        client, window, host = self.start_with_tray()
        self.desktop.x(["xdotool", "windowactivate", "--sync", str(window)], check=True)
        self.desktop.key("--clearmodifiers", "alt+F4")
        self.desktop.wait_window("^请确认$", timeout=15)
        self.desktop.key("Escape")  # keeps the game running in the tray
        wait_for(lambda: not self.desktop.visible_windows("^Quellbrand$"),
                 message="the game window hidden")

        host.secondary_activate(20, 780)
        time.sleep(1)
        self.assertEqual(self.desktop.visible_windows("^Quellbrand$"), [])

        host.activate(20, 780)
        wait_for(lambda: self.desktop.visible_windows("^Quellbrand$") == [window],
                 message="the game window shown again")
        wait_for(lambda: self.active_window() == window, message="the game window in front")
        self.assertTrue(client.running())

    def test_middle_click_and_opening_the_menu_change_nothing(self):
        client, window, host = self.start_with_tray()
        wait_for(lambda: self.portal.reports_of("state"), 20, message="the game page")
        requests = self.portal.requested(START_PATH)
        state = self.desktop.net_wm_state(window)

        host.secondary_activate(20, 780)
        host.context_menu(20, 700)
        menu = wait_for(lambda: self.popup_menus(), message="the menu to open")
        self.keep_screenshot("tray-context-menu")
        self.desktop.key("Escape")
        wait_for(lambda: not self.popup_menus(), message="the menu to close")
        time.sleep(1)
        self.assertTrue(client.running())
        self.assertEqual(self.desktop.net_wm_state(window), state)
        self.assertEqual(self.portal.requested(START_PATH), requests)
        self.assertFalse(host.ticked("静音模式"))
        self.assertTrue(menu)

    def test_an_entry_chosen_in_the_opened_menu_is_the_same_entry(self):
        _, _, host = self.start_with_tray()
        host.context_menu(20, 600)
        wait_for(lambda: self.popup_menus(), message="the menu to open")
        self.desktop.key("Down", "Down", "Return")
        wait_for(lambda: host.ticked("静音模式"), message="the tick of the mute entry")
        wait_for(lambda: not self.popup_menus(), message="the menu to close")

    def test_a_new_notification_area_learns_of_the_item(self):
        _, _, host = self.start_with_tray()
        self.watcher.stop()
        second = Watcher(self.desktop)
        self.addCleanup(second.stop)
        self.assertEqual(second.wait_registration(), (host.service, host.path))


class LateNotificationAreaTest(E2ETest):
    def test_a_notification_area_that_starts_later_gets_the_working_icon(self):
        client, window = self.start_and_wait_for_window()
        wait_for(lambda: self.portal.reports_of("state"), 20, message="the game page")
        # No notification area: the game runs on, without complaint, its icon waiting on the bus.
        self.assertTrue(client.running())
        items = [n for n in bus_names(self.desktop) if n.startswith("org.kde.StatusNotifierItem")]
        self.assertEqual(len(items), 1, items)
        self.assertNotIn("panicked", client.stderr())
        self.assertNotIn("tray", client.stderr().lower())

        watcher = Watcher(self.desktop)
        self.addCleanup(watcher.stop)
        started = time.monotonic()
        host = TrayHost(self.desktop, watcher.wait_registration(timeout=5))
        self.assertLess(time.monotonic() - started, 2.5, "the icon registered at once")
        self.assertEqual(host.service, items[0])
        self.assertEqual([e["label"] for e in host.menu()], MENU_LABELS)

        host.choose("全屏模式")
        wait_for(lambda: "FULLSCREEN" in self.desktop.net_wm_state(window),
                 message="full screen from the menu")
        front = self.desktop.focus_another_program(self)
        wait_for(lambda: self.desktop.x(["xdotool", "getactivewindow"]).strip() == str(front),
                 message="the other window in front")
        host.activate(20, 780)
        wait_for(lambda: self.desktop.x(["xdotool", "getactivewindow"]).strip() == str(window),
                 message="the game window in front")
        self.assertTrue(client.running())


if __name__ == "__main__":
    main()
