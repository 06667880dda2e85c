"""A server name with a NUL in it: the window title keeps its whole text, the NUL shown as
U+FFFD."""

from harness import E2ETest, main, wait_for
from page_steering import Steering
from test_page_load import TAIL


class TitleNulTest(E2ETest):
    def test_a_nul_in_the_server_name_does_not_cut_the_title(self):
        steering = Steering(self.portal)
        client, window = self.start_and_wait_for_window()
        steering.state_of("/game/play/?id=595&unid=kewt")
        steering.go("/game/server/?rtime=1&domain=a%00b")
        titled = "双线a\ufffdb服 - Quellbrand" + TAIL
        wait_for(lambda: self.desktop.title(window) == titled, timeout=15,
                 message="the whole server title")
        self.assertTrue(client.running())


if __name__ == "__main__":
    main()
